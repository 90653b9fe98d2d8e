// Every Mode 2 level can be driven from its start to its finish along the
// level's route: the autopilot drives the bus with the player's controls
// through the intro, every checkpoint, the passenger pickup and the finish,
// with the traffic setting on. The bus touches no building and no car: the
// traffic drives its loops round the blocks beside the route, keeping to its
// lane, and never needs holding.
#include <algorithm>

#include "modes/RouteDriving.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/vehicle/RouteDriver.h"
#include "modes/mode2/Mode2Fixture.h"
#include "support/GameStart.h"

using namespace mode2_test;

namespace {

// How far p lies from the closed path through pts, in the ground plane.
float offLoop(engine::Vec3 p, const std::vector<engine::Vec3>& pts) {
  float best = 1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    engine::Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
    engine::Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    float t = std::clamp(engine::dot(ap, ab) / std::max(1e-6f, engine::dot(ab, ab)), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).length());
  }
  return best;
}

struct CarTrack {
  engine::Object* car;
  std::vector<engine::Vec3> loop;
  engine::Vec3 last;
  float travelled = 0, worstOff = 0;
};

}  // namespace

TEST_F(Mode2Test, AutopilotDrivesEveryLevelThroughItsVolumesPastMovingTraffic) {
  const int levels = testing_support::levelsOf("Mode2");
  ASSERT_GT(levels, 0);
  for (int levelNo = 0; levelNo < levels; ++levelNo) {
    SCOPED_TRACE("level " + std::to_string(levelNo));
    launch(levelNo, levelNo % 3, [](engine::Store& s) { s.setInt("Traffic_OK", 6); });
    ASSERT_TRUE(gp().Traffic[levelNo]->activeSelf());
    engine::RouteDriver pilot(*w);
    pilot.pressWhenShown = game::routeDriverPresses();
    pilot.attach();
    // What the bus must not touch: the level's buildings and its traffic.
    std::vector<engine::Object*> solids;
    std::vector<CarTrack> cars;
    w->forEachObject([&](engine::Object& o) {
      if (!o.activeInHierarchy() || o.root() != &level()) return;
      if (o.compareTag("Car")) {
        auto* driver = o.get<engine::TrafficCar>();
        ASSERT_NE(driver, nullptr) << o.path();
        ASSERT_NE(o.get<engine::Body>(), nullptr) << o.path();
        cars.push_back({&o, driver->lane->need<engine::TrafficLane>().points.items(), o.position()});
      } else if (auto* c = o.get<engine::BoxCollider>(); c && !c->trigger) {
        solids.push_back(&o);
      }
    });
    ASSERT_FALSE(solids.empty());
    ASSERT_GE(cars.size(), 6u);
    engine::Object& stop = tagged("pas_UP");
    bool completed = false;
    for (int f = 0; f < 60 * 240 && !completed; ++f) {
      frame();
      completed = panel(0).activeSelf();
      for (CarTrack& t : cars) {
        engine::Vec3 p = t.car->position();
        t.travelled += engine::Vec3{p.x - t.last.x, 0, p.z - t.last.z}.length();
        t.last = p;
        t.worstOff = std::max(t.worstOff, offLoop(p, t.loop));
        ASSERT_FALSE(t.car->need<engine::Body>().kinematic) << "touched " << t.car->path();
      }
      if (f % 15 == 0) {
        for (auto* s : solids) ASSERT_FALSE(w->physics().inContact(bus(), *s)) << "touched " << s->path();
      }
    }
    ASSERT_TRUE(completed) << pilot.state() << " at point " << pilot.nextPoint() << ", bus at " << bus().position().x
                           << " " << bus().position().z;
    for (const CarTrack& t : cars) {
      SCOPED_TRACE(t.car->path());
      EXPECT_LT(t.worstOff, 2.5f);
      EXPECT_GT(t.travelled, 300.0f) << "waiting for '" << t.car->get<engine::TrafficCar>()->waitingFor() << "'";
    }
    int checks = 0;
    w->forEachObject([&](engine::Object& o) {
      if (!o.activeInHierarchy() || !o.compareTag("chek")) return;
      ++checks;
      EXPECT_FALSE(o.need<engine::BoxCollider>().enabled()) << "missed " << o.path();
    });
    EXPECT_GE(checks, 2);
    EXPECT_FALSE(stop.need<engine::BoxCollider>().enabled()) << "the pickup never ran";
    EXPECT_EQ(w->store().getInt("UnlockLevelM2" + std::to_string(levelNo)), 1);
    EXPECT_EQ(errors(), "");
    pilot.detach();
  }
}
