#pragma once
// Scenes are JSON content: content/scenes/<Name>.json.
//
//   { "name": "Mode1",
//     "generator": "tools/scenes/mode1.py: edit it and run tools/scenes/make_all.py",
//     "objects": [ { "id": "controller", "name": "GamePlay", "tag": "Untagged",
//                    "active": true, "pos": [0,0,0], "rot": [0,90,0], "scale": [1,1,1],
//                    "components": [ { "type": "GamePlayeBusss", "Panels": ["pause", ...] } ],
//                    "children": [ ... ] },
//                  { "use": "coin", "id": "coin1", "pos": [4,0,2] } ],
//     "templates": { "coin": { "name": "Coin", "components": [...] } } }
//
// References name an object by "id" or by a unique name, optionally followed
// by "/k" child steps ("bus0/2"). A component field takes the component of
// its type on the named object. Fields are filled by name from the class's
// registration; unknown classes, unknown fields and values of the wrong type
// are errors, and the whole scene is then checked against what its classes
// declare they need. Of the scene's own keys only "name", "objects" and
// "templates" are read; "generator" says which script wrote the file, and
// the game leaves it (and any other key there) alone.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Need.h"

namespace engine {

struct SceneData {
  std::string name;
  std::string file;
  std::vector<std::unique_ptr<Object>> roots;
  std::unordered_map<std::string, Object*> ids;
  std::shared_ptr<const nlohmann::json> templates;  // shared with the Prefabs taken from it
};

struct LoadSettings {
  ContentCounts contentCounts;
  std::function<bool(const std::string&)> sceneExists;
};

class SceneLoader {
 public:
  // How deep content may nest: objects held by objects ("children"), and a
  // field's value inside itself (arrays of arrays). Far beyond what a scene
  // needs, and low enough that building a scene and reporting what is wrong
  // with it never run out of stack.
  static constexpr int kMaxChildDepth = 64;
  static constexpr int kMaxValueDepth = 32;
  static constexpr size_t kMaxTemplateUses = 16;  // a template using a template ...
  // A template holds an object: its children, their components, their values.
  static constexpr int kMaxTemplateDepth = 2 * kMaxChildDepth + 2 + kMaxValueDepth;

  // Reads and parses a file (may run on a worker thread).
  static std::shared_ptr<const nlohmann::json> read(const std::filesystem::path& file, std::string& error);
  // Builds the objects of a parsed scene, fills their fields and validates
  // them. Null with `error` set when the scene falls short.
  static std::shared_ptr<SceneData> build(const nlohmann::json& scene, const std::string& file,
                                          const LoadSettings& settings, std::string& error);
  // Builds one copy of a template (no validation of needs beyond field types).
  static std::unique_ptr<Object> buildTemplate(const nlohmann::json& def,
                                               const std::shared_ptr<const nlohmann::json>& templates,
                                               std::string& error);
};

}  // namespace engine
