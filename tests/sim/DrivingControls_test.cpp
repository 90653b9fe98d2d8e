// The driving controls' steering schemes: what each scheme steers with, which
// steering panel it shows, and tilt steering where the device has a motion
// sensor (the wheel standing in where it has none).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/vehicle/DrivingControls.h"
#include "support/TestWorld.h"

using engine::ControlScheme;
using engine::DrivingControls;

namespace {

// The scheme and the sensor flag are process-wide: back to the launch values.
struct SchemeReset {
  ~SchemeReset() {
    DrivingControls::setScheme(ControlScheme::Wheel);
    DrivingControls::setTiltAvailable(false);
  }
};

struct Controls {
  SchemeReset reset;
  testing_support::SceneWorld sw{{"Drive"}};
  engine::World* w = nullptr;

  Controls() {
    sw.scene("Drive", R"({"objects": [
      {"id": "controls", "name": "Controls",
       "components": [{"type": "DrivingControls", "wheelPanel": "wheelPanel", "buttonsPanel": "buttonsPanel"}],
       "children": [{"id": "wheelPanel", "name": "WheelPanel"},
                    {"id": "buttonsPanel", "name": "ButtonsPanel", "active": false},
                    {"id": "gas", "name": "Gas"}]}]})");
    w = &sw.start("Drive");
    w->frame();
  }
  DrivingControls& c() { return *w->findFirst<DrivingControls>(); }
  float steer() {
    w->frame();
    return w->input().axis("Horizontal");
  }
  bool shown(const char* id) { return w->findById(id)->activeSelf(); }
};

TEST(DrivingControlsTilt, SteeringFollowsTheTiltPastItsDeadZoneAndClamped) {
  Controls t;
  DrivingControls::setTiltAvailable(true);
  DrivingControls::setScheme(ControlScheme::Tilt);
  const float dz = DrivingControls::kTiltDeadZone;
  struct Case {
    float tilt, steer;
  };
  const Case cases[] = {
      {0, 0},
      {dz * 0.5f, 0},                         // a hand's tremble steers straight
      {-dz, 0},
      {dz + (1 - dz) * 0.5f, 0.5f},           // past the dead zone, rising without a jump
      {-(dz + (1 - dz) * 0.25f), -0.25f},
      {1, 1},
      {-1, -1},
      {3.5f, 1},                              // beyond full lock: clamped
      {-40, -1},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 1},
  };
  for (const Case& k : cases) {
    t.c().setTilt(k.tilt);
    EXPECT_NEAR(t.steer(), k.steer, 1e-5f) << "tilt " << k.tilt;
    EXPECT_GE(t.c().tilt(), -1.0f);
    EXPECT_LE(t.c().tilt(), 1.0f);
  }
  // Just outside the dead zone steers only a little.
  t.c().setTilt(dz + 0.01f);
  EXPECT_GT(t.steer(), 0.0f);
  EXPECT_LT(t.steer(), 0.02f);
}

TEST(DrivingControlsTilt, KeyboardAndPadAddOnTopOfTheTilt) {
  Controls t;
  DrivingControls::setTiltAvailable(true);
  DrivingControls::setScheme(ControlScheme::Tilt);
  const float dz = DrivingControls::kTiltDeadZone;
  t.c().setTilt(dz + (1 - dz) * 0.5f);  // half lock
  t.c().setExternal(-1, 0);
  EXPECT_NEAR(t.steer(), -0.5f, 1e-5f);
  t.c().setExternal(1, 0);
  EXPECT_EQ(t.steer(), 1.0f);
}

TEST(DrivingControlsTilt, EachSchemeSteersWithItsOwnControlAndShowsItsOwnPanel) {
  struct Case {
    ControlScheme chosen;
    bool sensor;
    ControlScheme inEffect;
    bool wheelShown, buttonsShown;
    float steer;  // with the wheel at -0.5, the right button held and the phone at full right tilt
  };
  const Case cases[] = {
      {ControlScheme::Wheel, false, ControlScheme::Wheel, true, false, -0.5f},
      {ControlScheme::Buttons, false, ControlScheme::Buttons, false, true, 1},
      {ControlScheme::Tilt, true, ControlScheme::Tilt, false, false, 1},
      // Without a sensor the wheel stands in for tilt.
      {ControlScheme::Tilt, false, ControlScheme::Wheel, true, false, -0.5f},
      {ControlScheme::Wheel, true, ControlScheme::Wheel, true, false, -0.5f},
  };
  for (const Case& k : cases) {
    Controls t;
    DrivingControls::setTiltAvailable(k.sensor);
    DrivingControls::setScheme(k.chosen);
    t.c().setWheel(-0.5f);
    t.c().RightDown();
    t.c().setTilt(1);
    const std::string what = std::string(DrivingControls::schemeName(k.chosen)) + (k.sensor ? " with" : " without") +
                             " a sensor";
    EXPECT_EQ(DrivingControls::scheme(), k.inEffect) << what;
    EXPECT_FLOAT_EQ(t.steer(), k.steer) << what;
    EXPECT_EQ(t.shown("wheelPanel"), k.wheelShown) << what;
    EXPECT_EQ(t.shown("buttonsPanel"), k.buttonsShown) << what;
    EXPECT_TRUE(t.shown("gas")) << what;  // the pedals stay in every scheme
  }
}

TEST(DrivingControlsTilt, ASensorFoundDuringTheDriveTakesOverFromTheWheel) {
  Controls t;
  DrivingControls::setScheme(ControlScheme::Tilt);
  t.c().setTilt(1);
  EXPECT_EQ(t.steer(), 0.0f);
  EXPECT_TRUE(t.shown("wheelPanel"));
  DrivingControls::setTiltAvailable(true);
  EXPECT_EQ(t.steer(), 1.0f);
  EXPECT_FALSE(t.shown("wheelPanel"));
  EXPECT_FALSE(t.shown("buttonsPanel"));
  EXPECT_STREQ(DrivingControls::schemeName(DrivingControls::scheme()), "tilt");
}

}  // namespace
