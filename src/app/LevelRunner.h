#pragma once
// Playing one level by driving, for `--soak` and the tests: start the
// mode's scene at a level with a vehicle, let the autopilot drive the bus
// along the level's route, and report when the level's completion record is
// written, or why not within the time limit.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/scene/World.h"

namespace game {

struct LevelRun {
  std::string scene = "Mode1";  // "Mode1", "Mode2" or "Mode3"
  int level = 0;                // 0-based
  int vehicle = 0;
  bool traffic = false;         // the level's traffic shown ("Traffic_OK" 6)
  double limit = 600;           // game seconds before giving up
  bool throttleOnly = false;    // the pedal held, the wheel straight (RouteDriver::Style::ThrottleOnly)
  LaunchOptions launch;         // store, content, fps...
  // Called after every frame of the drive: tests watch the level as it is played.
  std::function<void(engine::World&)> eachFrame;
};

struct LevelResult {
  bool completed = false;
  int mode = 0;                 // 1..3
  int level = 0;
  int levels = 0;               // how many the mode's scene holds
  double gameSeconds = 0;       // from the level's start to its completion record
  std::string reason;           // why not, when not completed
  int recoveries = 0;           // times the bus was put back on its route (the autopilot should need none)
  // Traffic cars that stood locked up while it was played (TrafficWatch),
  // one line each: which, where, waiting for what.
  std::vector<std::string> deadlocks;
  std::unique_ptr<engine::World> world;  // as it was left

  // "completed MODE LEVEL in GAME_SECONDS", or the reason.
  std::string line() const;
};

// The mode of a level scene (1..3), 0 for any other scene.
int modeOfScene(const std::string& scene);
// The key the completion record of that mode and level sets to 1.
std::string completionKey(int mode, int level);

// Sets the selections, launches (or, given a world, loads the scene in it)
// and drives until the level is complete or the limit has passed.
LevelResult driveLevel(const LevelRun& run, std::unique_ptr<engine::World> world = nullptr);

// Every level of every mode in turn, round and round in one world, until
// `gameSeconds` of game time have passed: for finding leaks and rare faults.
struct SoakResult {
  int played = 0, completed = 0;
  double gameSeconds = 0;
  size_t logErrors = 0;
  int deadlocks = 0;  // traffic cars locked up, in every level played
  int recoveries = 0;  // of every level played
  // Resident memory after the first level, after the first round of every
  // level of every mode (0 when the run was shorter), and at the end.
  long rssStartKb = 0, roundKb = 0, rssEndKb = 0;
  std::vector<std::string> failures;   // the reasons of levels not completed
};
SoakResult soak(double gameSeconds, const LaunchOptions& launch,
                const std::function<void(const LevelResult&)>& each = nullptr);

}  // namespace game
