#pragma once
// Starting the game: a world with the game's build list and content, the
// launch scene loaded and its first frame run, then the asked scene if any.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/World.h"

namespace game {

// The game's name: the folder of the player's saves.
inline constexpr const char* kGameName = "busgame";

struct LaunchOptions {
  std::filesystem::path store{};  // empty: the player's own store
  bool memoryStore = false;       // keep the store in memory (tests and benchmarks)
  std::filesystem::path content{};  // empty: the installed content
  double fps = 60;
  std::string scene{};            // start at this scene (after the launch scene's first frame)
  bool adsNetwork = true;
  bool headless = true;
  // Where the log's lines are echoed as they are written (the terminal);
  // it is also given what the world logged while it was being made (the
  // store's warnings), so nothing said at start is missed.
  std::function<void(const std::string&)> logEcho{};
};

std::filesystem::path defaultContentDir();

// The world, ready: the launch scene's first frame has run, and when a scene
// was asked for it is loaded and its behaviours have started. Null with
// `error` set when a scene cannot be loaded.
std::unique_ptr<engine::World> launch(const LaunchOptions& options, std::string& error);

// Runs frames until the active scene is `name` and its behaviours have had
// their start (the frame after the load); false if it never comes.
bool runUntilLoaded(engine::World& w, const std::string& name, int maxFrames = 600);

}  // namespace game
