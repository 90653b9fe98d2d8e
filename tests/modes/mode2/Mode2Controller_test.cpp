// The Mode 2 level controller on the game's own scene: level set-up, the
// three intros and the skip, the ad-break transitions, completion, the
// camera-view indicator, sound and controls.
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/DrivingControls.h"
#include "engine/vehicle/RoutePath.h"
#include "engine/vehicle/VehicleController.h"
#include "modes/mode2/Mode2Fixture.h"

using namespace mode2_test;
using engine::Object;

namespace {

bool near(engine::Vec3 a, engine::Vec3 b) { return (a - b).length() < 1e-3f; }

}  // namespace

TEST_F(Mode2Test, EveryLevelAndVehicleStartsAtItsStart) {
  for (int level = 0; level < 4; ++level) {
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
      SCOPED_TRACE("level " + std::to_string(level) + " vehicle " + std::to_string(vehicle));
      launch(level, vehicle);
      auto& g = gp();
      ASSERT_EQ(g.LevelsM2.length(), 4);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(g.LevelsM2[k]->activeSelf(), k == level);
      for (int v = 0; v < 3; ++v) EXPECT_EQ(g.PlayerM2[v]->activeSelf(), v == vehicle);
      EXPECT_TRUE(near(bus().position(), g.PosStartM2[level]->position()));
      EXPECT_TRUE(near(bus().forward(), g.PosStartM2[level]->forward()));
      EXPECT_TRUE(g.Cam_NUMBR_PNG[0]->activeSelf());
      EXPECT_FALSE(g.Traffic[level]->activeSelf());
      // The autopilot finds the chosen level's route, starting where the bus stands.
      auto* route = w->findFirst<engine::RoutePath>();
      ASSERT_TRUE(route && route->object().activeInHierarchy());
      EXPECT_LT((route->points[0] - bus().position()).length(), 0.5f);
      EXPECT_EQ(errors(), "");
    }
  }
}
