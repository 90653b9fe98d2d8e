// The cost of a physics step on a busy level: 3 buses, 30 traffic cars on a
// loop, 100 static colliders (kerbs, walls, buildings) and 40 trigger
// volumes, on the Box2D physics and, for comparison, the overlap-tested
// fallback; of a whole frame with the cars' drivers and the buses'
// controllers running; the headless speed of a Mode 1 level with its
// traffic while the autopilot drives; and the autopilot soak over every
// level (the last two need the game's mode folders in the build).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/Launch.h"
#include "app/LevelRunner.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "modes/RouteDriving.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/RouteDriver.h"
#include "sim/vehicle/VehicleController.h"

using namespace engine;

namespace {

std::unique_ptr<World> busyLevel(bool box2d) {
  Physics::setFactory(box2d ? std::function<std::unique_ptr<Physics>()>() : [] { return Physics::createDefault(); });
  WorldOptions o;
  o.buildList = SceneTable({"Bench"});
  o.contentDir = std::filesystem::temp_directory_path();
  auto w = std::make_unique<World>(std::move(o));
  Physics::setFactory({});
  World& world = *w;

  // A rectangular ring road 400 x 200 m; traffic drives round it.
  Object& lane = world.createObject("Lane");
  TrafficLane& tl = lane.add<TrafficLane>();
  tl.points = Array<Vec3>{{0, 0, 0}, {0, 0, 400}, {200, 0, 400}, {200, 0, 0}};
  tl.loop = true;
  for (int i = 0; i < 30; ++i) {
    Object& car = world.createObject("Car" + std::to_string(i));
    car.setTag("Car");
    float z = 10.0f + i * 13.0f;
    car.setPosition({0, 0.8f, z});
    Body& b = car.add<Body>();
    b.mass = 1200;
    b.drag = 0.5f;
    car.add<BoxCollider>().size = {1.8f, 1.5f, 4.4f};
    car.add<CarMover>();
    car.add<TrafficCar>().lane = ObjectRef(&lane);
  }
  for (int i = 0; i < 3; ++i) {
    Object& bus = world.createObject("Bus" + std::to_string(i));
    bus.setPosition({6.0f, 0, 20.0f + i * 40});
    Body& b = bus.add<Body>();
    b.mass = 12000;
    b.drag = 0.01f;
    BoxCollider& solid = bus.add<BoxCollider>();
    solid.center = {0, 1.5f, 0};
    solid.size = {2.5f, 3, 11};
    BoxCollider& trig = bus.add<BoxCollider>();
    trig.center = {0, 1.5f, 0.5f};
    trig.size = {2.7f, 3, 12};
    trig.trigger = true;
    bus.add<VehicleController>().player = i == 0;
  }
  for (int i = 0; i < 100; ++i) {
    Object& s = world.createObject("Static" + std::to_string(i));
    bool side = i % 2 == 0;
    s.setPosition({side ? -6.0f : 12.0f, i % 3 == 0 ? 5.0f : 0.15f, 4.0f * i});
    s.add<BoxCollider>().size = i % 3 == 0 ? Vec3{4, 10, 3} : Vec3{0.5f, 0.3f, 3.5f};
  }
  for (int i = 0; i < 40; ++i) {
    Object& t = world.createObject("Volume" + std::to_string(i));
    t.setTag(i % 2 ? "chek" : "pas_UP");
    t.setPosition({i % 2 ? 0.0f : 6.0f, 1, 10.0f * i});
    BoxCollider& c = t.add<BoxCollider>();
    c.size = {6, 2, 3};
    c.trigger = true;
  }
  world.input().setAxis("Vertical", 0.6f);
  for (int i = 0; i < 120; ++i) world.frame();  // settle: everything joined, traffic moving
  return w;
}

void BM_PhysicsStep(benchmark::State& state) {
  auto w = busyLevel(state.range(0) == 1);
  for (auto _ : state) w->physics().step(*w, World::kFixedStep);
  state.SetLabel(state.range(0) == 1 ? "box2d" : "fallback");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(0);

void BM_BusyFrame(benchmark::State& state) {
  auto w = busyLevel(true);
  for (auto _ : state) w->frame();
  state.counters["game_s_per_s"] = benchmark::Counter(double(state.iterations()) * w->fixedFrameTime(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyFrame);

// Headless speed of a Mode 1 level with its traffic shown while the
// autopilot drives it: game seconds per wall second. The level is started
// again whenever it completes.
void BM_AutopilotMode1(benchmark::State& state) {
  std::string err;
  game::LaunchOptions lo;
  lo.memoryStore = true;
  lo.scene = "Mode1";
  auto w = game::launch(lo, err);
  if (!w) {
    state.SkipWithError(("Mode1 does not load here: " + err).c_str());
    return;
  }
  w->store().setInt("Traffic_OK", 6);
  w->loadScene("Mode1");
  game::runUntilLoaded(*w, "Mode1");
  RouteDriver ap(*w);
  ap.pressWhenShown = game::routeDriverPresses();
  ap.attach();
  double game = 0;
  for (auto _ : state) {
    w->frame();
    game += w->deltaTime();
    if (w->store().getInt("UnlockLevel0") == 1) {
      state.PauseTiming();
      w->store().setInt("UnlockLevel0", 0);
      w->setTimeScale(1);
      w->loadScene("Mode1");
      game::runUntilLoaded(*w, "Mode1");
      state.ResumeTiming();
    }
  }
  state.counters["game_s_per_s"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotMode1)->MinTime(3);

// Mode 2's last level, the busiest (the harbour: the longest route, the
// most traffic, in the largest scene), driven by the autopilot with its
// traffic shown, from its load to its completion: game seconds per wall
// second. Every traffic car looks along its way each physics step.
void BM_AutopilotMode2Harbour(benchmark::State& state) {
  constexpr int kHarbourLevel = 7;
  game::LevelRun run;
  run.scene = "Mode2";
  run.level = kHarbourLevel;
  run.traffic = true;
  run.launch.memoryStore = true;
  double game = 0;
  for (auto _ : state) {
    game::LevelResult r = game::driveLevel(run);
    game += r.gameSeconds;
    if (!r.completed) state.SkipWithError(r.reason.c_str());
  }
  state.counters["game_s_per_s"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutopilotMode2Harbour)->Iterations(3)->Unit(benchmark::kSecond);

// The soak: every level of every mode in turn for 30 (and 120) minutes of
// game time, in one world; counts what was played and completed, errors
// logged and the resident memory after the first level, after the first
// round of every level and at the end.
void BM_AutopilotSoak(benchmark::State& state) {
  game::LaunchOptions lo;
  lo.memoryStore = true;
  for (auto _ : state) {
    game::SoakResult s = game::soak(state.range(0) * 60.0, lo);
    state.counters["played"] = s.played;
    state.counters["completed"] = s.completed;
    state.counters["log_errors"] = double(s.logErrors);
    state.counters["game_s"] = s.gameSeconds;
    state.counters["game_s_per_s"] = benchmark::Counter(s.gameSeconds, benchmark::Counter::kIsRate);
    state.counters["rss_first_MB"] = s.rssStartKb / 1024.0;
    state.counters["rss_round_MB"] = s.roundKb / 1024.0;
    state.counters["rss_end_MB"] = s.rssEndKb / 1024.0;
    if (!s.failures.empty()) state.SetLabel(s.failures.front());
  }
}
BENCHMARK(BM_AutopilotSoak)->ArgName("minutes")->Arg(30)->Arg(120)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
