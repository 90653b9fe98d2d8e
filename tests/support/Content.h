#pragma once
// Copies of the game's content for tests that are about a few of its scenes:
// game.json, the clip list and those scenes, with small stand-ins written for
// the scenes they lead to, so that such a test does not depend on the rest
// of the content. A stand-in launch scene holds the sound manager as the
// game's own launch scene does.
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace testing_support {

// The sound manager as the launch scene holds it: the music on its object,
// the effects on child 0. It keeps itself alive across loads.
inline const char* const kSoundManagerObject = R"(
  {"name": "SoundManager", "components": [{"type": "SoundManager"}, {"type": "AudioSource", "clip": "menuSound", "loop": true}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]})";

class ContentCopy {
 public:
  // game.json, audio/clips.json and scenes/NAME.json of the game's content.
  explicit ContentCopy(const std::vector<std::string>& scenes) {
    namespace fs = std::filesystem;
    const fs::path real = BUSGAME_CONTENT_DIR;
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "audio");
    fs::copy_file(real / "game.json", dir_ / "game.json");
    fs::copy_file(real / "audio" / "clips.json", dir_ / "audio" / "clips.json");
    for (const std::string& s : scenes) fs::copy_file(real / "scenes" / (s + ".json"), dir_ / "scenes" / (s + ".json"));
  }

  // scenes/NAME.json holding `objects` (a JSON list); by default a single
  // object named StandIn<NAME>.
  void standIn(const std::string& name, const std::string& objects = "") {
    const std::string list = objects.empty() ? R"([{"name": "StandIn)" + name + R"("}])" : objects;
    dir_.write("scenes/" + name + ".json", R"({"name": ")" + name + R"(", "objects": )" + list + "}");
  }

  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& s) const { return dir_ / s; }

 private:
  TempDir dir_;
};

}  // namespace testing_support
