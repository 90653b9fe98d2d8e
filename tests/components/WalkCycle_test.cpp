// A person's stride and walk of their own: the legs swing against each
// other and each arm against its own side's leg while they go, as far as
// their pace, and come to rest when they stand; the walk sets off after its
// delay, keeps its pace through its points and starts again when shown
// again. A person without their four limbs is refused on load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "components/WalkCycle.h"
#include "components/WalkPath.h"
#include "support/TestWorld.h"

using engine::Object;
using testing_support::SceneWorld;

namespace {

const char* kPerson = R"({"objects": [
  {"name": "Walker", "components": [
     {"type": "WalkPath", "points": [[0, 0, 0], [0, 0, 3], [4, 0, 3]], "pace": 1.2, "delay": 0.5},
     {"type": "WalkCycle"}],
   "children": [{"name": "LegL", "pos": [-0.1, 0.9, 0]}, {"name": "LegR", "pos": [0.1, 0.9, 0]},
                {"name": "ArmL", "pos": [-0.27, 1.4, 0]}, {"name": "ArmR", "pos": [0.27, 1.4, 0]},
                {"name": "Head", "pos": [0, 1.65, 0]}]}]})";

// A limb's swing forward, in degrees: its pitch about X.
float pitch(const Object& limb) {
  float p = limb.localRotation().eulerAngles().x;
  return p > 180 ? p - 360 : p;
}

}  // namespace

TEST(WalkCycle, LegsAndArmsSwingAgainstEachOtherAsFarAsThePaceAndRestWhenStanding) {
  SceneWorld sw{{"P"}};
  sw.scene("P", kPerson);
  engine::World& w = sw.start("P");
  Object& person = *w.findByName("Walker");
  auto& walk = person.need<game::WalkPath>();
  auto& cycle = person.need<game::WalkCycle>();
  // Waiting to set off: standing still.
  testing_support::runSeconds(w, 0.45);
  EXPECT_FLOAT_EQ(cycle.amount(), 0);
  EXPECT_EQ(person.position().z, 0);
  float widest = 0;
  bool bothWays = false, opposite = true;
  float lastSign = 0;
  for (int f = 0; f < 60 * 4; ++f) {
    w.frame();
    const float l = pitch(person.child(game::WalkCycle::kLeftLeg)), r = pitch(person.child(game::WalkCycle::kRightLeg));
    const float al = pitch(person.child(game::WalkCycle::kLeftArm)), ar = pitch(person.child(game::WalkCycle::kRightArm));
    if (std::abs(l) > 1) {
      opposite = opposite && std::abs(l + r) < 0.1f && std::abs(al + ar) < 0.1f && al * l < 0;
      if (lastSign != 0 && (l > 0) != (lastSign > 0)) bothWays = true;
      lastSign = l;
    }
    widest = std::max(widest, std::abs(l));
  }
  EXPECT_TRUE(opposite);
  EXPECT_TRUE(bothWays);
  EXPECT_GT(widest, 25.0f);
  EXPECT_LE(widest, cycle.swing + 0.01f);
  // Through its corner at its pace: 3 m, then along the second leg.
  EXPECT_EQ(walk.nextPoint(), 2);
  EXPECT_NEAR(walk.timeTo(1), 0.5 + 3 / 1.2, 1e-6);
  // Arrived, the limbs come to rest.
  testing_support::runSeconds(w, 3);
  EXPECT_TRUE(walk.arrived());
  EXPECT_NEAR(person.position().x, 4, 1e-4);
  EXPECT_NEAR(person.position().z, 3, 1e-4);
  EXPECT_NEAR(person.localRotation().eulerAngles().y, 90, 0.5);  // facing the way it went
  EXPECT_FLOAT_EQ(cycle.amount(), 0);
  EXPECT_NEAR(pitch(person.child(game::WalkCycle::kLeftLeg)), 0, 0.01f);
  // Shown again, the walk starts over from its first point.
  person.setActive(false);
  person.setActive(true);
  w.frame();
  EXPECT_EQ(person.position().x, 0);
  EXPECT_EQ(person.position().z, 0);
  EXPECT_FALSE(walk.arrived());
}

TEST(WalkCycle, APersonWithoutTheirLimbsIsRefused) {
  SceneWorld sw{{"P"}};
  sw.scene("P", R"({"objects": [{"name": "Walker", "components": [{"type": "WalkCycle"}],
                                  "children": [{"name": "LegL"}, {"name": "LegR"}]}]})");
  try {
    sw.start("P");
    FAIL() << "loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("WalkCycle"), std::string::npos) << e.what();
  }
}
