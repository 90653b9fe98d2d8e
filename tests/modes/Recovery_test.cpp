// The recover control in the three modes' levels, on the game's own scenes:
// a bus driven into a corner of walls off its route, the throttle held (or,
// in Mode 3 once more, standing there on its brake with no walls), is
// put back on the nearest point of the route within kStuckSeconds and the
// fade, facing along it and at rest, with the level's clock running on and
// its keys and volumes as they were; while the level holds the bus a press
// is refused (or the control is not there to press); the window's key finds
// the control by its name, and the console's `recover` presses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Console.h"
// The window's keys are the client's: the browser build's unit tests, which
// have no window, press the control through the console instead.
#if __has_include("client/UiInput.h")
#include "client/UiInput.h"
#define RECOVERY_TEST_WINDOW_KEYS 1
#endif
#include "components/TIMER.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/StaticCasts.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "sim/vehicle/RouteLine.h"
#include "sim/vehicle/RoutePath.h"
#include "sim/vehicle/RouteRecovery.h"
#include "sim/vehicle/VehicleController.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

using engine::Object;
using engine::RouteRecovery;
using engine::Vec3;
using engine::World;
using testing_support::runSeconds;
using testing_support::takeLog;

namespace {

// Where the corner goes: this far beside the route, the walls this far from
// the bus's box, and the ground around it that must be free of the scene's
// own walls, buildings and volumes (metres).
constexpr float kBeside[] = {14, 18, 24};
constexpr float kWallGap = 0.5f;
// The buses' solid boxes are at most this long and wide, halved.
constexpr float kBusHalfLength = 5.6f, kBusHalfWidth = 1.3f;
constexpr float kClearAround = 9;
// Volumes of the level are kept this far from the corner and from the
// route's point nearest to it, so that neither the stuck bus nor the
// recovered one meets one.
constexpr float kVolumeRoom = 16;
// Longest a level takes to give the player the controls (Mode 1's opening).
constexpr double kUntilDriving = 12;

struct Mode {
  const char* scene;
  int32_t* levelNo;
  int level;
  // What the player does before driving (Mode 3's instructions: DRIVE).
  std::function<void(World&)> toDriving;
  // Whether the bus is walled into its corner with the throttle held (or
  // stands there off the route with the brake held instead).
  bool walled;
  // The level holds the bus, as at its stop or its pause, and what the
  // console's recover answers then.
  std::function<void(World&, Object& bus)> hold;
  const char* heldAnswer;
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.scene; }

void touchTagged(World& w, Object& bus, const char* tag) {
  Object* volume = w.findActiveWithTag(tag);
  ASSERT_NE(volume, nullptr) << "no active volume tagged " << tag;
  ASSERT_EQ(w.physics().touch(w, bus, *volume), "");
}

// Calls an operation of the level's controller, as its button would.
void press(World& w, const char* controller, const char* op) {
  for (engine::Behaviour* b : w.findAll<engine::Behaviour>())
    if (b->className() == controller && b->object().activeInHierarchy()) {
      ASSERT_TRUE(w.callOperation(*b, op, {})) << w.lastError();
      return;
    }
  FAIL() << "no " << controller;
}

const Mode kModes[] = {
    {"Mode1", &game::selections::levelMode1, 0, nullptr, true,
     // The passenger stop: the controls stay, the bus is held 12 s.
     [](World& w, Object& bus) { touchTagged(w, bus, "pas_UP"); }, "error recovery refused: the level is holding the bus"},
    {"Mode2", &game::selections::levelMode2, 3, nullptr, true,
     // The pickup: the driving buttons, and the control with them, go.
     [](World& w, Object& bus) { touchTagged(w, bus, "pas_UP"); }, "error no recover control showing"},
    {"Mode3", &game::selections::levelMode3, 0,
     [](World& w) {
       runSeconds(w, 2);  // the instructions come up
       ASSERT_EQ(engine::ui::click(w, w.findById("instPanel0")->child(0)), "");  // DRIVE
     },
     true,
     // The pause holds the bus at once; the display stays through the ad break.
     [](World& w, Object&) { press(w, "GamePlay_M3", "Pause_M3"); }, "error recovery refused: the level is holding the bus"},
    {"Mode3", &game::selections::levelMode3, 0,
     [](World& w) {
       runSeconds(w, 2);  // the instructions come up
       ASSERT_EQ(engine::ui::click(w, w.findById("instPanel0")->child(0)), "");  // DRIVE
     },
     false,
     // The pause holds the bus at once; the display stays through the ad break.
     [](World& w, Object&) { press(w, "GamePlay_M3", "Pause_M3"); }, "error recovery refused: the level is holding the bus"},
};

class Recovery : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    const Mode& m = GetParam();
    game::selections::reset();
    *m.levelNo = m.level;
    w = testing_support::startAt(m.scene);
    ASSERT_TRUE(w);
    if (m.toDriving) {
      w->frame();
      m.toDriving(*w);
    }
    for (double t = 0; t < kUntilDriving && !(rr = shown()); t += w->fixedFrameTime()) w->frame();
    ASSERT_NE(rr, nullptr) << "no recover control came up in " << m.scene;
    for (engine::VehicleController* v : w->findAll<engine::VehicleController>())
      if (v->player && v->isActiveAndEnabled()) vc = v;
    for (engine::RoutePath* r : w->findAll<engine::RoutePath>())
      if (r->object().activeInHierarchy()) route = r;
    ASSERT_TRUE(vc && route);
    bus = &vc->object();
    line = engine::RouteLine(route->points.items());
  }
  void TearDown() override {
    w.reset();
    game::selections::reset();
  }

  // The recover control, once it shows and can be pressed (no loading
  // panel over it).
  RouteRecovery* shown() const {
    for (RouteRecovery* r : w->findAll<RouteRecovery>())
      if (r->isActiveAndEnabled() && !engine::ui::blockerOver(*w, r->object())) return r;
    return nullptr;
  }

  // The level's trigger volumes that are on, by their objects.
  std::vector<Object*> volumesOn() const {
    std::vector<Object*> out;
    for (engine::BoxCollider* c : w->findAll<engine::BoxCollider>())
      if (c->trigger && c->isActiveAndEnabled() && c->object().root() != bus->root()) out.push_back(&c->object());
    return out;
  }
  bool nearAVolume(Vec3 p) const {
    for (Object* v : volumesOn()) {
      Vec3 d = v->position() - p;
      if (std::hypot(d.x, d.z) < kVolumeRoom) return true;
    }
    return false;
  }
  // Nothing of the scene stands on the ground within kClearAround of `p`.
  bool openGround(Vec3 p) const {
    for (float dx = -kClearAround; dx <= kClearAround; dx += 1)
      for (float dz = -kClearAround; dz <= kClearAround; dz += 1)
        if (w->casts().overlapping({p.x + dx, 1.6f, p.z + dz}, 0.7f, engine::CastFor::Bodies)) return false;
    return true;
  }
  // A place beside the route, on open ground away from the level's volumes,
  // and the route's point beside it; false when the level has none.
  bool cornerSpot(Vec3& at, Vec3& foot) const {
    for (float along = 30; along < line.length() - 30; along += 10)
      for (float beside : kBeside)
        for (float side : {1.0f, -1.0f}) {
          Vec3 f = line.pointAt(along), d = line.directionAt(along);
          Vec3 p = f + Vec3{d.z, 0, -d.x} * (side * beside);
          // The route may come nearer elsewhere (a bend): its nearest point
          // is where the bus goes back to.
          const engine::RouteLine::Foot back = line.project(p);
          if (back.off > RouteRecovery::kOffRoute + kBeside[0] / 2 && openGround(p) && !nearAVolume(p) &&
              !nearAVolume(back.at)) {
            at = p;
            foot = f;
            return true;
          }
        }
    return false;
  }
  Object& wall(Vec3 centre, Vec3 size, float yaw) {
    Object& o = w->createObject("TestWall");
    o.setPosition(centre);
    o.setRotation(engine::Quat::euler(0, yaw, 0));
    o.add<engine::BoxCollider>().size = size;
    return o;
  }
  // The bus at `at`, facing away from the route, walled in ahead and on
  // both sides, the throttle held (or, unwalled, the brake).
  void intoCorner(Vec3 at, Vec3 foot) {
    Vec3 away = Vec3{at.x - foot.x, 0, at.z - foot.z}.normalized(), side{away.z, 0, -away.x};
    float yaw = std::atan2(away.x, away.z) * engine::kRadToDeg;
    at.y = bus->position().y;
    bus->setPosition(at);
    bus->setRotation(engine::Quat::euler(0, yaw, 0));
    if (!GetParam().walled) {
      vc->setInputs(0, 0, 1);
      return;
    }
    const Vec3 up{0, 1.5f, 0};
    wall(at + away * (kBusHalfLength + kWallGap + 0.5f) + up, {8, 3, 1}, yaw);
    for (float s : {-1.0f, 1.0f}) wall(at + side * (s * (kBusHalfWidth + kWallGap + 0.5f)) + up, {1, 3, 16}, yaw);
    vc->setInputs(1, 0, 0);
  }
  std::map<std::string, int32_t> keys() const {
    std::map<std::string, int32_t> k;
    for (const char* key : {game::keys::kCoins, game::keys::kDiamonds, game::keys::kPurpleGems,
                            game::keys::kRightIndicator, game::keys::kLeftIndicator, game::keys::kVerdict,
                            game::keys::kAnyBroken})
      k[key] = w->store().getInt(key);
    return k;
  }

  std::unique_ptr<World> w;
  RouteRecovery* rr = nullptr;
  engine::VehicleController* vc = nullptr;
  engine::RoutePath* route = nullptr;
  Object* bus = nullptr;
  engine::RouteLine line;
};

TEST_P(Recovery, ABusStuckOffItsRouteIsPutBackOnItWithTheLevelAsItWas) {
  Vec3 at, foot;
  ASSERT_TRUE(cornerSpot(at, foot)) << "no open ground beside the route of " << GetParam().scene;
  auto* clock = w->findFirst<game::TIMER>();
  ASSERT_NE(clock, nullptr);
  const double clockBefore = clock->seconds(), timeBefore = w->time();
  const auto keysBefore = keys();
  const auto volumesBefore = volumesOn();
  takeLog(*w);

  intoCorner(at, foot);
  double t0 = w->time();
  Vec3 stood = bus->position();
  while (rr->recoveries == 0 && w->time() - t0 < RouteRecovery::kStuckSeconds + RouteRecovery::kFadeOut + 1) {
    stood = bus->position();
    w->frame();
  }
  ASSERT_EQ(rr->recoveries, 1) << takeLog(*w);
  const double took = w->time() - t0;
  EXPECT_GE(took, RouteRecovery::kStuckSeconds);
  EXPECT_LE(took, RouteRecovery::kStuckSeconds + RouteRecovery::kFadeOut + 2 * w->fixedFrameTime());

  // On the route's point nearest to where it stood (no further along than
  // the bus had got: a bus pushing on into a wall can stand a little ahead
  // of its last place on the route), along it, at rest.
  const engine::RouteLine::Foot now = line.project(bus->position()), nearest = line.project(stood);
  EXPECT_LT(now.off, 0.05f);
  EXPECT_NEAR(now.along, std::min(nearest.along, rr->reached()), 0.05f);
  const Vec3 heading = line.directionAt(now.along), fwd = bus->forward();
  EXPECT_GT(fwd.x * heading.x + fwd.z * heading.z, 0.9999f);
  EXPECT_NEAR(bus->up().y, 1.0f, 1e-5f);
  EXPECT_EQ(bus->need<engine::Body>().velocity, Vec3{});
  const std::string log = takeLog(*w);
  EXPECT_NE(log.find("recovered the bus to route point "), std::string::npos) << log;

  // The level as it was: its clock ran on, its keys and volumes stand.
  EXPECT_NEAR(clock->seconds() - clockBefore, w->time() - timeBefore, 2 * w->fixedFrameTime());
  EXPECT_EQ(keys(), keysBefore);
  EXPECT_EQ(volumesOn(), volumesBefore);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

TEST_P(Recovery, TheKeyAndTheConsolePressTheControlAndAreRefusedWhileTheLevelHoldsTheBus) {
  game::Console console(*w);
#ifdef RECOVERY_TEST_WINDOW_KEYS
  // The window's R key presses the button whose name holds the word.
  ASSERT_TRUE(client::UiInput::pressNamed(*w, client::kRecoverControl));
#else
  ASSERT_EQ(console.execute("recover"), "ok");
#endif
  EXPECT_TRUE(rr->recovering());
  runSeconds(*w, RouteRecovery::kFadeOut + RouteRecovery::kFadeIn + 0.1);
  EXPECT_EQ(rr->recoveries, 1);
  EXPECT_EQ(console.execute("recover"), "ok");
  runSeconds(*w, RouteRecovery::kFadeOut + RouteRecovery::kFadeIn + 0.1);
  EXPECT_EQ(rr->recoveries, 2);
  EXPECT_EQ(console.execute("get RouteRecovery.recoveries"), "ok 2");

  takeLog(*w);
  GetParam().hold(*w, *bus);
  w->frame();
  const Vec3 held = bus->position();
  EXPECT_EQ(console.execute("recover"), GetParam().heldAnswer);
  runSeconds(*w, 1);
  EXPECT_EQ(rr->recoveries, 2);
  EXPECT_LT(std::hypot(bus->position().x - held.x, bus->position().z - held.z), 0.1f);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

INSTANTIATE_TEST_SUITE_P(Modes, Recovery, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& i) {
                           return std::string(i.param.scene) + (i.param.walled ? "" : "OnItsBrake");
                         });

}  // namespace
