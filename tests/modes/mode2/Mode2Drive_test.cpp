// Every Mode 2 level can be driven from its start to its finish along the
// level's route: the autopilot drives the bus with the player's controls
// through the intro, every checkpoint, the passenger pickup and the finish,
// with the traffic setting on, touching neither buildings nor parked cars.
#include "engine/vehicle/Autopilot.h"
#include "modes/mode2/Mode2Fixture.h"

using namespace mode2_test;

TEST_F(Mode2Test, AutopilotDrivesEveryLevelThroughItsVolumes) {
  for (int levelNo = 0; levelNo < 4; ++levelNo) {
    SCOPED_TRACE("level " + std::to_string(levelNo));
    launch(levelNo, levelNo % 3, [](engine::Store& s) { s.setInt("Traffic_OK", 6); });
    ASSERT_TRUE(gp().Traffic[levelNo]->activeSelf());
    engine::Autopilot pilot(*w);
    pilot.attach();
    // What the bus must not touch: the level's buildings and its parked cars.
    std::vector<engine::Object*> solids, cars;
    w->forEachObject([&](engine::Object& o) {
      if (!o.activeInHierarchy() || o.root() != &level()) return;
      if (o.compareTag("Car")) cars.push_back(&o);
      else if (auto* c = o.get<engine::BoxCollider>(); c && !c->trigger) solids.push_back(&o);
    });
    ASSERT_FALSE(solids.empty());
    ASSERT_FALSE(cars.empty());
    engine::Object& stop = tagged("pas_UP");
    bool completed = false;
    for (int f = 0; f < 60 * 240 && !completed; ++f) {
      frame();
      completed = panel(0).activeSelf();
      if (f % 15 == 0) {
        for (auto* s : solids) ASSERT_FALSE(w->physics().inContact(bus(), *s)) << "touched " << s->path();
        for (auto* c : cars) ASSERT_FALSE(c->need<engine::Body>().kinematic) << "touched " << c->path();
      }
    }
    ASSERT_TRUE(completed) << pilot.state() << " at point " << pilot.nextPoint() << ", bus at " << bus().position().x
                           << " " << bus().position().z;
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
