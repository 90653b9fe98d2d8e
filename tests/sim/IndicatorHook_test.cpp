// The indicator buttons of the driving controls switch the player's
// indicators and tell the game which side went on or off through the hook
// the game binds; without a hook they keep nothing anywhere (the vehicles
// know no store keys).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace {

using engine::DrivingControls;
using engine::IndicatorSide;
using engine::Indicators;

// The hook is process-wide and the game binds its own: put it back after.
struct HookSwap {
  DrivingControls::IndicatorHook saved = DrivingControls::indicatorHook();
  ~HookSwap() { DrivingControls::indicatorHook() = saved; }
};

struct Drive {
  testing_support::SceneWorld sw{{"Drive"}};
  engine::World* w = nullptr;
  Drive() {
    sw.scene("Drive", R"({"objects": [
      {"name": "Bus", "components": [{"type": "Body", "mass": 12000},
         {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]},
         {"type": "VehicleController", "player": true}]},
      {"name": "Controls", "components": [{"type": "DrivingControls"}]}]})");
    w = &sw.start("Drive");
    w->frame();
  }
  void press(const char* op) { w->callOperation(*w->findFirst<DrivingControls>(), op, engine::OpArg{}); }
  Indicators indicators() { return w->findFirst<engine::VehicleController>()->indicators(); }
};

TEST(IndicatorHook, EachSwitchOfASideIsToldWithWhetherItIsNowOn) {
  HookSwap swap;
  std::vector<std::string> told;
  DrivingControls::indicatorHook() = [&](engine::World&, IndicatorSide side, bool on) {
    told.push_back(std::string(side == IndicatorSide::Right ? "right " : "left ") + (on ? "on" : "off"));
  };
  Drive d;
  d.press("IndicatorRight");
  EXPECT_EQ(d.indicators(), Indicators::Right);
  d.press("IndicatorLeft");  // from right straight to left
  EXPECT_EQ(d.indicators(), Indicators::Left);
  d.press("IndicatorLeft");
  EXPECT_EQ(d.indicators(), Indicators::Off);
  // The hazard lights are no indicator choice the game is told of.
  d.press("Hazard");
  EXPECT_EQ(d.indicators(), Indicators::All);
  EXPECT_EQ(testing_support::joined(told), "right on,left on,left off");
}

TEST(IndicatorHook, WithoutAHookThePressesSwitchTheLightsAndWriteNothing) {
  HookSwap swap;
  DrivingControls::indicatorHook() = nullptr;
  Drive d;
  d.press("IndicatorRight");
  EXPECT_EQ(d.indicators(), Indicators::Right);
  d.press("IndicatorRight");
  EXPECT_EQ(d.indicators(), Indicators::Off);
  EXPECT_FALSE(d.w->store().dirty());
}

TEST(IndicatorHook, TheGameKeepsThePressesWhereItsRuleChecksReadThem) {
  // As bound by the game (state/IndicatorPresses.cpp): 3 switched on, 4 off.
  Drive d;
  d.press("IndicatorRight");
  EXPECT_EQ(d.w->store().getInt("Right_Indicator"), 3);
  d.press("IndicatorLeft");
  EXPECT_EQ(d.w->store().getInt("Left_Indicator"), 3);
  d.press("IndicatorLeft");
  EXPECT_EQ(d.w->store().getInt("Left_Indicator"), 4);
  EXPECT_EQ(d.w->store().getInt("Right_Indicator"), 3);  // told only of its own side
}

}  // namespace
