#pragma once
// Small helpers for tests: a temporary folder, a world over content written
// by the test itself, running scaled seconds at the fixed frame time, and
// what the world's advertising calls and log said since the last look.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace testing_support {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("busgame-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // One owner removes the folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& s) const { return path_ / s; }
  void write(const std::string& rel, const std::string& text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

 private:
  std::filesystem::path path_;
};

// A file's whole text ("" when it cannot be read).
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A world over scenes written into a temporary content folder.
struct SceneWorld {
  TempDir dir;
  std::unique_ptr<engine::World> world;

  explicit SceneWorld(std::vector<std::string> sceneNames, int vehicles = 3) {
    dir.write("game.json", "{\"vehicles\": " + std::to_string(vehicles) + "}");
    names = std::move(sceneNames);
  }
  void scene(const std::string& name, const std::string& json) { dir.write("scenes/" + name + ".json", json); }
  engine::World& start(const std::string& first) {
    engine::WorldOptions o;
    o.buildList = engine::SceneTable(names);
    o.contentDir = dir.path();
    world = std::make_unique<engine::World>(std::move(o));
    if (!world->loadSceneNow(first)) throw std::runtime_error(world->lastLoadError());
    return *world;
  }
  std::vector<std::string> names;
};

// Runs frames for `seconds` of frame time (rounded to whole frames).
inline void runSeconds(engine::World& w, double seconds) {
  long frames = std::lround(seconds / w.fixedFrameTime());
  for (long i = 0; i < frames; ++i) w.frame();
}

// Items as one comma-separated line, the way advertising calls are compared:
// "hide_banner_top,interstitial".
inline std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (auto& c : items) out += (out.empty() ? "" : ",") + c;
  return out;
}

// The advertising calls the world made since the last look, comma-separated.
inline std::string takeAds(engine::World& w) { return joined(w.ads().takeCalls()); }

// The log lines written since the last look, each with its newline.
inline std::string takeLog(engine::World& w) {
  std::string out;
  for (auto& l : w.log().take()) out += l + "\n";
  return out;
}

}  // namespace testing_support
