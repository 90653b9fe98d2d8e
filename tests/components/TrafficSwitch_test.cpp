// A level's traffic shown only with the traffic setting on ("Traffic_OK" 6),
// decided as the level starts: no car has moved when it is hidden.
#include <gtest/gtest.h>

#include "components/TrafficSwitch.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Runs one small scene under four stored settings and checks two separate results after two
// seconds: whether the object holding the switch is active, and whether the car below it has
// moved. Each case starts in the empty scene, so the setting is already in the store when the
// scene with the switch loads.
const char* kScene = R"({"objects": [
  {"id": "traffic", "components": [{"type": "TrafficSwitch"}], "children": [
    {"id": "car", "pos": [0, 0, 0], "components": [
      {"type": "Body", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 1.5, 4.2]},
      {"type": "CarMover"}, {"type": "TrafficCar", "points": [[0, 0, 0], [0, 0, 300]], "loop": false}]}]}
]})";

struct Case {
  const char* name;
  int value;  // -1: the key is absent
  bool shown;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TrafficSwitchTest : public ::testing::TestWithParam<Case> {};

TEST_P(TrafficSwitchTest, ShowsTheTrafficOnlyWithTheSettingOn) {
  const Case c = GetParam();
  testing_support::SceneWorld sw{{"Empty", "A"}};
  sw.scene("Empty", R"({"objects": []})");
  sw.scene("A", kScene);
  World& w = sw.start("Empty");
  // A value of -1 writes nothing, which keeps the absent key apart from a stored 0.
  if (c.value >= 0) w.store().setInt("Traffic_OK", c.value);
  ASSERT_TRUE(w.loadSceneNow("A")) << w.lastLoadError();
  testing_support::runSeconds(w, 2);
  EXPECT_EQ(w.findById("traffic")->activeSelf(), c.shown);
  // The car starts at z 0 and its route runs along +Z, so passing 1 means it drove.
  EXPECT_EQ(w.findById("car")->position().z > 1.0f, c.shown);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
}

INSTANTIATE_TEST_SUITE_P(Settings, TrafficSwitchTest,
                         ::testing::Values(Case{"On", 6, true}, Case{"Off", 0, false}, Case{"Absent", -1, false},
                                           Case{"OtherValue", 5, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
