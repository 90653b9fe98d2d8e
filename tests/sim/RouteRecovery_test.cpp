// Putting a stuck bus back on its route, on a small scene written here: a
// route with a bend, a bus driven into a corner of walls off the route with
// the throttle held, the recover control with its fade. The bus comes back
// to the nearest point of the route's line, facing along it, at rest, after
// kStuckSeconds standing or at a press; not while anything holds it; and not
// onto a traffic car standing there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/CutscenePlayer.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Widgets.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/vehicle/RouteRecovery.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;
using testing_support::takeLog;

namespace {

// The bus of the levels (its solid box 11 m by 2.5 m), a route north that
// bends north-east at z = 100 and north again at (40, 140), the control.
const char* kScene = R"({"objects": [
  {"name": "Bus", "pos": [0, 0, 0], "components": [
     {"type": "Body", "mass": 12000, "drag": 0.01},
     {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]},
     {"type": "BoxCollider", "center": [0, 1.5, 0.5], "size": [2.7, 3, 12], "trigger": true},
     {"type": "VehicleController"}]},
  {"name": "Route", "components": [{"type": "RoutePath", "points": [[0,0,0], [0,0,100], [40,0,140], [40,0,240]]}]},
  {"name": "RecoverButton", "components": [{"type": "RouteRecovery", "fade": "fade"}]},
  {"id": "fade", "name": "Fade", "active": false, "components": [
     {"type": "UiRect", "stretch": true}, {"type": "Image", "color": [0, 0, 0, 0]}]},
  {"name": "Intro", "components": [{"type": "CutscenePlayer", "enabled": false}]}
]})";

constexpr float kBusHalfLength = 5.5f;
// Seconds the bus takes to drive the metre into a corner and stand there.
constexpr double kIntoCorner = 2;
// Slower than this the bus stands against the wall it was driven into.
constexpr float kStanding = 0.5f;
constexpr float kBusHalfWidth = 1.25f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 headingOf(float yaw) { return {std::sin(yaw * kDegToRad), 0, std::cos(yaw * kDegToRad)}; }

struct Recovery : ::testing::Test {
  SceneWorld sw{{"R"}};
  World* w = nullptr;
  Object* bus = nullptr;
  Body* body = nullptr;
  VehicleController* vc = nullptr;
  RouteRecovery* rr = nullptr;
  Image* fade = nullptr;

  void SetUp() override {
    sw.scene("R", kScene);
    w = &sw.start("R");
    bus = w->findByName("Bus");
    body = bus->get<Body>();
    vc = bus->get<VehicleController>();
    rr = w->findByName("RecoverButton")->get<RouteRecovery>();
    fade = w->findByName("Fade")->get<Image>();
    w->frame();
  }

  Object& wall(Vec3 centre, Vec3 size, float yaw) {
    Object& o = w->createObject("Wall");
    o.setPosition(centre);
    o.setRotation(Quat::euler(0, yaw, 0));
    o.add<BoxCollider>().size = size;
    return o;
  }
  // The bus set down at `at` facing `yaw`, walled in ahead and on both
  // sides a metre from its box, the throttle held: it drives the metre and
  // stands pressed against the wall ahead.
  void intoCorner(Vec3 at, float yaw) {
    bus->setPosition(at);
    bus->setRotation(Quat::euler(0, yaw, 0));
    Vec3 f = headingOf(yaw), side{f.z, 0, -f.x};
    wall(at + f * (kBusHalfLength + 1.5f) + Vec3{0, 1.5f, 0}, {8, 3, 1}, yaw);
    for (float s : {-1.0f, 1.0f}) wall(at + side * (s * (kBusHalfWidth + 1.5f)) + Vec3{0, 1.5f, 0}, {1, 3, 14}, yaw);
    vc->setInputs(1, 0, 0);
  }
  // Frames until `done` or `seconds` of game time, the time taken.
  double runUntil(const std::function<bool()>& done, double seconds) {
    double t0 = w->time();
    for (long f = std::lround(seconds / w->fixedFrameTime()); f > 0 && !done(); --f) w->frame();
    return w->time() - t0;
  }
  // The same, and the time for it to drive the metre and stand pressed there.
  void pressedIntoCorner(Vec3 at, float yaw) {
    intoCorner(at, yaw);
    testing_support::runSeconds(*w, kIntoCorner);
    ASSERT_LT(flat(body->velocity).length(), kStanding) << "the corner did not stop the bus";
  }
  float yaw() const { return std::atan2(bus->forward().x, bus->forward().z) * kRadToDeg; }
};

// Where the bus stood (put there, as the level puts it: it has got that far)
// and where it comes back to: the foot on the nearest leg (the middle of a
// leg, the bend's leg), and at a corner of the route, where two legs are as
// near, the corner, facing along the leg that arrives there.
struct Stuck {
  const char* what;
  Vec3 at;
  float yaw;
  Vec3 expected;       // on the route
  float expectedYaw;   // along the route
  int point;           // the route point the leg starts at
};

class RecoveredWhenStuck : public Recovery, public ::testing::WithParamInterface<Stuck> {};

TEST_P(RecoveredWhenStuck, AfterStandingOffTheRouteItIsPutBackOnItsNearestPointFacingAlongItAtRest) {
  const Stuck c = GetParam();
  SCOPED_TRACE(c.what);
  intoCorner(c.at, c.yaw);
  takeLog(*w);
  // It drives the metre to the wall and stands there: from where it was put
  // it gets nowhere, and not a moment before its time is it recovered.
  double stood = runUntil([&] { return rr->recoveries > 0 || rr->recovering(); }, RouteRecovery::kStuckSeconds + 1);
  EXPECT_NEAR(stood, RouteRecovery::kStuckSeconds, 2 * w->fixedFrameTime());
  EXPECT_EQ(rr->recoveries, 0);
  EXPECT_LT(flat(body->velocity).length(), kStanding) << "the corner did not stop the bus";
  EXPECT_NEAR((flat(bus->position()) - flat(c.at)).length(), 1.0f, 0.5f);
  double faded = runUntil([&] { return rr->recoveries > 0; }, 2);
  EXPECT_NEAR(faded, RouteRecovery::kFadeOut, 2 * w->fixedFrameTime());
  ASSERT_EQ(rr->recoveries, 1);

  EXPECT_NEAR(bus->position().x, c.expected.x, 0.3f);
  EXPECT_NEAR(bus->position().z, c.expected.z, 0.3f);
  EXPECT_NEAR(bus->position().y, c.at.y, 1e-4f);  // on the ground it stood on
  EXPECT_NEAR(yaw(), c.expectedYaw, 0.01f);
  EXPECT_NEAR(bus->up().y, 1.0f, 1e-5f);  // level
  EXPECT_EQ(body->velocity, Vec3{});
  EXPECT_EQ(body->yawRate, 0.0f);
  EXPECT_EQ(takeLog(*w), "the bus has stood off its route for 8 s: recovering it\nrecovered the bus to route point " +
                             std::to_string(c.point) + "\n");
  // Let go of the throttle: it stays where it was put, clear of the walls.
  vc->setInputs(0, 0, 1);
  w->frame();
  EXPECT_NEAR(bus->position().x, c.expected.x, 0.3f);
  EXPECT_NEAR(bus->position().z, c.expected.z, 0.3f);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

INSTANTIATE_TEST_SUITE_P(
    Route, RecoveredWhenStuck,
    ::testing::Values(
        // 20 m east of the first leg, facing east: the corner stops it a metre on.
        Stuck{"beside the first leg", {20, 0, 50}, 90, {0, 0, 50}, 0, 0},
        // 15 m left of the bend's leg, facing away from it.
        Stuck{"beside the bend", {20 - 10.607f, 0, 120 + 10.607f}, -45, {20, 0, 120}, 45, 1},
        // Beyond the bend's outer corner, as near the first leg's end as the
        // bend's start: on the corner, facing the way it came.
        Stuck{"outside the corner", {-12, 0, 104}, -90, {0, 0, 100}, 0, 0}),
    [](const ::testing::TestParamInfo<Stuck>& i) {
      std::string n = i.param.what;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// What keeps the bus where it is: the level holding it (the drag of a stop,
// the kinematic body of a pause), a cut-scene, time standing still. Standing
// there does not count, and a press is refused with the reason.
struct Kept {
  const char* what;
  std::function<void(Recovery&)> keep;
  const char* reason;
};

class NotRecoveredWhileKept : public Recovery, public ::testing::WithParamInterface<Kept> {};

TEST_P(NotRecoveredWhileKept, StandingDoesNotCountAndAPressIsRefused) {
  const Kept& c = GetParam();
  SCOPED_TRACE(c.what);
  pressedIntoCorner({20, 0, 50}, 90);
  c.keep(*this);
  takeLog(*w);
  testing_support::runSeconds(*w, 3 * RouteRecovery::kStuckSeconds);
  // Nothing counted: reset while held, stood still with the clock.
  EXPECT_LT(rr->stuckFor(), kIntoCorner + 0.1);
  EXPECT_FALSE(rr->recovering());
  EXPECT_EQ(rr->request(), c.reason);
  w->callOperation(*rr, "Recover", {});
  testing_support::runSeconds(*w, 2);
  EXPECT_EQ(rr->recoveries, 0);
  EXPECT_GT(bus->position().x, 15.0f);
  const std::string refused = std::string("recovery refused: ") + c.reason + "\n";
  EXPECT_EQ(takeLog(*w), refused + refused);
  EXPECT_FALSE(w->findByName("Fade")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Route, NotRecoveredWhileKept,
    ::testing::Values(
        Kept{"held at a stop", [](Recovery& t) { t.body->drag = 12; }, "the level is holding the bus"},
        Kept{"kinematic", [](Recovery& t) { t.body->kinematic = true; }, "the level is holding the bus"},
        Kept{"a cut-scene", [](Recovery& t) { t.w->findByName("Intro")->get<CutscenePlayer>()->setEnabled(true); },
             "a cut-scene is playing"},
        Kept{"paused", [](Recovery& t) { t.w->setTimeScale(0); }, "the game is paused"}),
    [](const ::testing::TestParamInfo<Kept>& i) {
      std::string n = i.param.what;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// A recovery never takes the bus further along its route than it has got
// driving along it: cut across open ground to beside a later part of the
// route, or run straight on past the bend into a wall, it goes back to
// where it left the route, facing the way it came.
TEST_F(Recovery, ItGoesBackToWhereItLeftTheRouteNotToALaterPartOfIt) {
  // Put on the route at z = 30, then driven off east and north across the
  // open ground (a few metres a frame, as driving goes) to beside z = 80.
  bus->setPosition({0, 0, 30});
  w->frame();
  EXPECT_NEAR(rr->reached(), 30.0f, 0.01f);
  bus->setRotation(Quat::euler(0, 90, 0));
  for (int step = 1; step <= 25; ++step) {
    bus->setPosition({0.8f * step, 0, 30 + 2.0f * step});
    w->frame();
  }
  EXPECT_NEAR(rr->reached(), 30.0f, 0.01f);
  intoCorner(bus->position(), 90);
  ASSERT_EQ(rr->request(), "");
  runUntil([&] { return rr->recoveries > 0; }, 1);
  EXPECT_NEAR(bus->position().x, 0.0f, 0.01f);
  EXPECT_NEAR(bus->position().z, 30.0f, 0.01f);
  EXPECT_NEAR(yaw(), 0.0f, 0.01f);

  // Straight on past the bend at z = 100 into a wall across the way: on the
  // first leg it drove along the route, past the corner it parted from it.
  vc->setInputs(0, 0, 1);
  bus->setPosition({0, 0, 60});
  bus->setRotation(Quat::euler(0, 0, 0));
  w->frame();
  wall({0, 1.5f, 118}, {24, 3, 1}, 0);
  vc->setInputs(1, 0, 0);
  takeLog(*w);
  runUntil([&] { return rr->recoveries > 1; }, 20);
  ASSERT_EQ(rr->recoveries, 2);
  EXPECT_NEAR(bus->position().x, 0.0f, 0.01f);
  EXPECT_NEAR(bus->position().z, 100.0f, 0.5f);  // as far as a frame of driving took it on the route
  EXPECT_NEAR(yaw(), 0.0f, 0.01f);
  EXPECT_EQ(takeLog(*w), "the bus has stood off its route for 8 s: recovering it\nrecovered the bus to route point 0\n");
}

// Standing on the route (behind traffic, at a light) or driving about off it
// is not being stuck.
TEST_F(Recovery, StandingOnTheRouteOrMovingOffItIsNotBeingStuck) {
  bus->setPosition({0.5f, 0, 50});
  vc->setInputs(0, 0, 1);
  testing_support::runSeconds(*w, 3 * RouteRecovery::kStuckSeconds);
  EXPECT_EQ(rr->recoveries, 0);
  EXPECT_EQ(rr->stuckFor(), 0.0);
  // Round and round on full lock in the open, 20 m and more from the route.
  bus->setPosition({40, 0, 50});
  vc->setInputs(0.4f, 1, 0);
  testing_support::runSeconds(*w, 3 * RouteRecovery::kStuckSeconds);
  EXPECT_GT(bus->position().x, RouteRecovery::kOffRoute);
  EXPECT_GT(flat(body->velocity).length(), kStanding);
  EXPECT_EQ(rr->recoveries, 0);
}

// A press recovers at once: the screen fades out, the bus moves while it is
// dark, and fades in; a second press meanwhile changes nothing.
TEST_F(Recovery, APressFadesOutMovesTheBusWhileDarkAndFadesIn) {
  pressedIntoCorner({20, 0, 50}, 90);
  takeLog(*w);
  EXPECT_EQ(rr->request(), "");
  EXPECT_EQ(rr->request(), "the bus is being recovered already");
  float last = -1;
  bool rose = true, fell = true, darkAtMove = false;
  int frames = 0;
  while (rr->recovering() && frames < 120) {
    int before = rr->recoveries;
    w->frame();
    ++frames;
    float a = w->findByName("Fade")->activeSelf() ? fade->color.a : 0.0f;
    if (rr->recoveries > before) darkAtMove = a == 1.0f && bus->position().x < 1;
    else if (rr->recoveries == 0) rose = rose && a >= last;
    else fell = fell && a <= last;
    last = a;
  }
  EXPECT_TRUE(rose);
  EXPECT_TRUE(darkAtMove);
  EXPECT_TRUE(fell);
  // Each way well under a second, and the screen clear at the end.
  EXPECT_LE(frames * w->fixedFrameTime(), RouteRecovery::kFadeOut + RouteRecovery::kFadeIn + 2 * w->fixedFrameTime());
  EXPECT_FALSE(w->findByName("Fade")->activeSelf());
  EXPECT_EQ(rr->recoveries, 1);
  EXPECT_NEAR(bus->position().x, 0.0f, 0.3f);
  EXPECT_EQ(takeLog(*w),
            "the recover control was pressed: recovering the bus\n"
            "recovery refused: the bus is being recovered already\nrecovered the bus to route point 0\n");
}

// The control going (its HUD hidden) in the middle of the fade drops the
// recovery: the bus stays and the screen is not left dark.
TEST_F(Recovery, TheControlGoingMidFadeLeavesTheBusAndClearsTheScreen) {
  pressedIntoCorner({20, 0, 50}, 90);
  Vec3 before = bus->position();
  ASSERT_EQ(rr->request(), "");
  w->frame();
  w->frame();
  ASSERT_TRUE(w->findByName("Fade")->activeSelf());
  rr->object().setActive(false);
  EXPECT_FALSE(w->findByName("Fade")->activeSelf());
  EXPECT_FALSE(rr->recovering());
  testing_support::runSeconds(*w, 1);
  EXPECT_EQ(rr->recoveries, 0);
  EXPECT_NEAR(bus->position().x, before.x, 0.5f);
}

// A traffic car standing on the nearest point: the bus comes down at the
// nearest spot along the route where it keeps its clearance to the car.
TEST_F(Recovery, ATrafficCarOnTheSpotMovesTheBusAlongTheRouteToTheNearestFreeSpot) {
  Object& car = w->createObject("Car");
  car.setPosition({0, 0, 52});
  car.add<Body>().kinematic = true;
  car.add<BoxCollider>().size = {1.8f, 1.5f, 4.4f};
  car.get<BoxCollider>()->center = {0, 0.75f, 0};
  car.add<TrafficCar>();  // no points: it stands
  pressedIntoCorner({20, 0, 50}, 90);
  ASSERT_EQ(rr->request(), "");
  runUntil([&] { return rr->recoveries > 0; }, 1);  // as it is set down
  ASSERT_EQ(rr->recoveries, 1);
  EXPECT_NEAR(bus->position().x, 0.0f, 1e-3f);
  const float gap = std::abs(bus->position().z - car.position().z) - kBusHalfLength - 2.2f;
  EXPECT_GE(gap, RouteRecovery::kClearance - 1e-3f);
  EXPECT_LT(gap, RouteRecovery::kClearance + RouteRecovery::kNudgeStep + 1e-3f);
  // The nearer side: behind the car, which stands a little ahead of the foot.
  EXPECT_LT(bus->position().z, car.position().z);
}

}  // namespace
