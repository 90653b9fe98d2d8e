// The autopilot drives the player's bus along the active level's route with
// the player's controls: first on a small route written here (a bend, a stop
// that holds the bus, indicators, a finish), then through every level of the
// game's mode scenes until the level's completion record is written, its
// cameras watched in every view (support/CameraWatch.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Launch.h"
#include "app/LevelRunner.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/Reflect.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/RouteDriver.h"
#include "sim/vehicle/VehicleController.h"
#include "state/Selections.h"
#include "support/CameraWatch.h"
#include "support/Completion.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

// What a level does with the bus: holds it at the stop for a while, and
// notes the finish.
class RouteProbe : public Behaviour {
 public:
  double stoppedAt = -1, releasedAt = -1, finishedAt = -1;
  int stops = 0;
  void onTriggerEnter(BoxCollider& other) override {
    if (other.tag() == "pas_UP") {
      ++stops;
      stoppedAt = world().time();
      object().need<Body>().drag = 12;
      other.object().setActive(false);
      invoke("Release", 6);
    }
    if (other.tag() == "Finish" && finishedAt < 0) finishedAt = world().time();
  }
  void Release() {
    releasedAt = world().time();
    object().need<Body>().drag = 0.01f;
  }
  static void bind(ClassBuilder<RouteProbe>& b) { b.op("Release", &RouteProbe::Release); }
};
ENGINE_REGISTER_AS(RouteProbe, "AutopilotRouteProbe")

const char* kRoute = R"({"objects": [
  {"name": "Bus", "tag": "Player", "pos": [0, 0, 0], "components": [
     {"type": "Body", "mass": 12000, "drag": 0.01},
     {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]},
     {"type": "BoxCollider", "center": [0, 1.5, 0.5], "size": [2.7, 3, 12], "trigger": true},
     {"type": "VehicleController"},
     {"type": "AutopilotRouteProbe"}]},
  {"name": "Controls", "components": [{"type": "DrivingControls"}]},
  {"name": "Route", "components": [{"type": "RoutePath",
     "points":  [[0,0,0], [0,0,40], [0,0,60], [4,0,75], [15,0,86], [30,0,90], [60,0,90], [100,0,90], [130,0,90]],
     "signals": ["",      "right",  "",       "",       "",        "off",     "",        "",         ""],
     "waits":   [0,       0,        0,        0,        0,         0,         8,         0,          0],
     "speeds":  [0,       0,        5,        5,        5,         0,         6,         0,          6]}]},
  {"name": "Stop", "tag": "pas_UP", "pos": [60, 0.5, 90], "components": [{"type": "BoxCollider", "size": [8, 2, 8], "trigger": true}]},
  {"name": "Finish", "tag": "Finish", "pos": [130, 0.5, 90], "components": [{"type": "BoxCollider", "size": [8, 2, 8], "trigger": true}]},
  {"name": "Kerb", "pos": [-4, 0.15, 30], "components": [{"type": "BoxCollider", "size": [0.5, 0.3, 60]}]},
  {"name": "Wall", "pos": [40, 1.5, 95], "components": [{"type": "BoxCollider", "size": [100, 3, 0.5]}]}
]})";

TEST(AutopilotRoute, DrivesTheBendStopsWhereHeldSignalsAndFinishes) {
  SceneWorld sw{{"R"}};
  sw.scene("R", kRoute);
  World& w = sw.start("R");
  RouteDriver ap(w);
  ap.attach();
  auto& probe = *w.findByName("Bus")->get<RouteProbe>();
  auto& vc = *w.findByName("Bus")->get<VehicleController>();
  int rightOn = 0;
  double standing = 0;
  for (int f = 0; f < 60 * 120 && !ap.finished(); ++f) {
    w.frame();
    if (w.store().getInt("Right_Indicator") == 3) ++rightOn;
    if (probe.stoppedAt >= 0 && probe.finishedAt < 0 && std::abs(vc.speed()) < 0.3f) standing += w.deltaTime();
  }
  ASSERT_TRUE(ap.finished()) << ap.state() << " at point " << ap.nextPoint();
  EXPECT_EQ(probe.stops, 1);
  EXPECT_GT(probe.finishedAt, probe.releasedAt);
  // Stood at the stop for the route's wait (longer than the hold), not more.
  EXPECT_GE(standing, 8.0);
  EXPECT_LT(standing, 12.0);
  // The right indicator was on through the bend and switched off after it.
  EXPECT_GT(rightOn, 60);
  EXPECT_EQ(w.store().getInt("Right_Indicator"), 4);
  EXPECT_EQ(vc.indicators(), Indicators::Off);
  // It stopped past the finish, on the road, and within a sensible time.
  Object& bus = *w.findByName("Bus");
  EXPECT_NEAR(bus.position().z, 90.0f, 1.5f);
  EXPECT_GT(bus.position().x, 120.0f);
  EXPECT_LT(probe.finishedAt, 75.0);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
  ap.detach();
  EXPECT_FALSE(w.onInput);
}

TEST(AutopilotRoute, WaitsAtARedLightAndBehindTrafficThenGoesOn) {
  SceneWorld sw{{"R"}};
  sw.scene("R", R"({"objects": [
    {"name": "Bus", "pos": [0, 0, 0], "components": [
       {"type": "Body", "mass": 12000, "drag": 0.01},
       {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]},
       {"type": "VehicleController"}]},
    {"name": "Route", "components": [{"type": "RoutePath", "points": [[0,0,0], [0,0,100], [0,0,300]]}]},
    {"name": "Light", "pos": [3, 0, 80], "components": [{"type": "TrafficLight", "cycle": false, "red": true, "stopLine": [-3, 0, 0]}]},
    {"name": "Car", "tag": "Car", "pos": [0, 0, 160], "components": [
       {"type": "Body", "mass": 1200, "kinematic": true},
       {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [1.8, 1.5, 4.4]},
       {"type": "CarMover"}, {"type": "TrafficCar", "points": [[0,0,160], [0,0,400]], "loop": false}]}
  ]})");
  World& w = sw.start("R");
  RouteDriver ap(w);
  ap.attach();
  Object& bus = *w.findByName("Bus");
  testing_support::runSeconds(w, 40);
  // Stopped with its front before the line, not in the junction.
  EXPECT_NEAR(ap.vehicle()->speed(), 0.0f, 0.1f);
  EXPECT_LT(bus.position().z + 5.5f, 80.0f);
  EXPECT_GT(bus.position().z + 5.5f, 70.0f);
  w.findByName("Light")->get<TrafficLight>()->SetGreen();
  // Up to the car standing ahead (held), keeping its distance.
  testing_support::runSeconds(w, 40);
  EXPECT_NEAR(ap.vehicle()->speed(), 0.0f, 0.1f);
  float gap = (160 - 2.2f) - (bus.position().z + 5.5f);
  EXPECT_GT(gap, 2.0f);
  EXPECT_LT(gap, 12.0f);
  EXPECT_NE(ap.state(), "stuck");
  // The car drives off; the bus follows and finishes.
  w.findByName("Car")->get<Body>()->kinematic = false;
  for (int f = 0; f < 60 * 120 && !ap.finished(); ++f) w.frame();
  EXPECT_TRUE(ap.finished()) << ap.state();
  EXPECT_GT(bus.position().z, 295.0f);
}

// --- the game's levels ----------------------------------------------------

struct LevelCase {
  int mode, level;
  bool traffic;  // with the level's traffic group shown ("Traffic_OK" 6)
};

std::string modeScene(int mode) { return "Mode" + std::to_string(mode); }

// The levels a mode scene has (one route per level); with none, -1 when the
// scene is not there or cannot be read, and `why` says which.
int routesIn(const std::string& scene, std::string* why = nullptr) {
  auto file = game::defaultContentDir() / "scenes" / (scene + ".json");
  std::ifstream in(file);
  if (!in) {
    if (why) *why = "no scene " + file.string();
    return -1;
  }
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) {
    if (why) *why = file.string() + " cannot be read as a scene";
    return -1;
  }
  int n = 0;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (!o.is_object()) return;
    for (auto& c : o.value("components", nlohmann::json::array()))
      if (c.is_object() && c.value("type", "") == "RoutePath") ++n;
    for (auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
  };
  for (auto& o : j.value("objects", nlohmann::json::array())) walk(o);
  if (j.contains("templates") && j["templates"].is_object())
    for (auto& [name, t] : j["templates"].items()) walk(t);
  if (n == 0 && why) *why = scene + " has no level routes (RoutePath)";
  return n;
}

class AutopilotLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AutopilotLevels, CompletesTheLevelByDriving) {
  const LevelCase c = GetParam();
  const std::string scene = modeScene(c.mode);
  std::string why;
  const int levels = routesIn(scene, &why);
  ASSERT_GT(levels, c.level) << (levels > 0 ? scene + " has " + std::to_string(levels) + " levels" : why);
  game::selections::reset();
  game::LevelRun run;
  run.scene = scene;
  run.level = c.level;
  run.vehicle = c.level % 3;
  run.traffic = c.traffic;
  run.launch.memoryStore = true;
  // Played without the traffic, the level's cameras are watched in every
  // view (the cars are bodies: they change nothing of where a camera may be).
  testing_support::CameraWatch cameras(scene + " level " + std::to_string(c.level));
  if (!c.traffic) run.eachFrame = [&cameras](engine::World& w) { cameras(w); };
  game::LevelResult r = game::driveLevel(run);
  ASSERT_TRUE(r.world) << r.reason;
  engine::World& w = *r.world;
  EXPECT_TRUE(r.completed) << r.reason;
  if (!c.traffic) {
    EXPECT_GT(cameras.looks, 100);
    EXPECT_EQ(cameras.faults, 0u) << cameras.said();
  }
  EXPECT_EQ(r.line().rfind("completed " + std::to_string(c.mode) + " " + std::to_string(c.level) + " in ", 0), 0u)
      << r.line();
  // The completion record, as a player's completion writes it.
  EXPECT_EQ(w.store().getInt(game::completionKey(c.mode, c.level)), 1);
  testing_support::expectCompletionRecord(w.store(), testing_support::modeRecord(c.mode), c.level, 1);
  testing_support::expectRunShown(w, testing_support::modeRecord(c.mode), c.level);
  // A careful driver that touches nothing is rated well: par is within reach.
  EXPECT_GE(w.store().getInt(testing_support::modeRecord(c.mode).bestStars + std::to_string(c.level)), 2);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
  // No traffic locked up on the way.
  EXPECT_TRUE(r.deadlocks.empty()) << r.deadlocks.front();
  // The autopilot keeps to the route: the bus never had to be put back on it.
  EXPECT_EQ(r.recoveries, 0) << testing_support::takeLog(w);
  game::selections::reset();
}

// Every level of every mode scene (a scene without levels gets one case,
// which fails saying why).
std::vector<LevelCase> allLevels() {
  std::vector<LevelCase> v;
  for (int mode = 1; mode <= 3; ++mode)
    for (int level = 0, levels = std::max(1, routesIn(modeScene(mode))); level < levels; ++level)
      for (bool traffic : {false, true}) v.push_back({mode, level, traffic});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Modes, AutopilotLevels, ::testing::ValuesIn(allLevels()),
                         [](const ::testing::TestParamInfo<LevelCase>& i) {
                           return "Mode" + std::to_string(i.param.mode) + "_Level" + std::to_string(i.param.level) +
                                  (i.param.traffic ? "_Traffic" : "");
                         });

// A player who only holds the pedal, the wheel straight, finishes no level:
// every route turns off the street it starts in. The limit is longer than
// any level takes the autopilot, stops and ending included (the longest
// take it about five minutes).
constexpr double kStraightAheadLimit = 360;

class StraightAhead : public ::testing::TestWithParam<LevelCase> {};

TEST_P(StraightAhead, DoesNotFinishTheLevel) {
  const LevelCase c = GetParam();
  const std::string scene = modeScene(c.mode);
  std::string why;
  ASSERT_GT(routesIn(scene, &why), c.level) << why;
  game::selections::reset();
  game::LevelRun run;
  run.scene = scene;
  run.level = c.level;
  run.throttleOnly = true;
  run.limit = kStraightAheadLimit;
  run.launch.memoryStore = true;
  game::LevelResult r = game::driveLevel(run);
  ASSERT_TRUE(r.world) << r.reason;
  EXPECT_FALSE(r.completed) << scene << " level " << c.level << " was finished with the wheel straight: " << r.line();
  EXPECT_EQ(r.world->log().errorCount(), 0u) << r.world->lastError();
  game::selections::reset();
}

std::vector<LevelCase> everyLevelOnce() {
  std::vector<LevelCase> v;
  for (const LevelCase& c : allLevels())
    if (!c.traffic) v.push_back(c);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Modes, StraightAhead, ::testing::ValuesIn(everyLevelOnce()),
                         [](const ::testing::TestParamInfo<LevelCase>& i) {
                           return "Mode" + std::to_string(i.param.mode) + "_Level" + std::to_string(i.param.level);
                         });

TEST(LevelRun, SoakPlaysLevelAfterLevelInOneWorld) {
  std::string why;
  for (const char* m : {"Mode1", "Mode2", "Mode3"}) ASSERT_GE(routesIn(m, &why), 1) << why;
  game::LaunchOptions lo;
  lo.memoryStore = true;
  std::vector<std::string> lines;
  game::SoakResult s = game::soak(250, lo, [&](const game::LevelResult& r) { lines.push_back(r.line()); });
  ASSERT_GE(s.played, 2);
  EXPECT_EQ(s.completed, s.played) << (s.failures.empty() ? "" : s.failures.front());
  EXPECT_EQ(lines.front().rfind("completed 1 0 in ", 0), 0u) << lines.front();
  EXPECT_EQ(lines[1].rfind("completed 1 1 in ", 0), 0u) << lines[1];
  EXPECT_GE(s.gameSeconds, 250.0);
  EXPECT_EQ(s.logErrors, 0u);
  EXPECT_EQ(s.deadlocks, 0);
  EXPECT_EQ(s.recoveries, 0);
  EXPECT_GT(s.rssEndKb, 0);
}

TEST(LevelRun, SaysWhyWhenTheLevelIsNotCompletedInTime) {
  std::string why;
  ASSERT_GE(routesIn("Mode1", &why), 1) << why;
  game::LevelRun run;
  run.scene = "Mode1";
  run.limit = 5;
  run.launch.memoryStore = true;
  game::LevelResult r = game::driveLevel(run);
  EXPECT_FALSE(r.completed);
  EXPECT_NE(r.reason.find("not completed within 5 s"), std::string::npos) << r.reason;
  EXPECT_EQ(r.line().rfind("not completed: ", 0), 0u);
  run.scene = "Main";
  EXPECT_NE(game::driveLevel(run).reason.find("not a level scene"), std::string::npos);
  game::selections::reset();
}

}  // namespace
