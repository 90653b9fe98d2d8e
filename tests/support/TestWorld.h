#pragma once
// Small helpers for tests: a temporary folder, a world over content written
// by the test itself, and running scaled seconds at the fixed frame time.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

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

}  // namespace testing_support
