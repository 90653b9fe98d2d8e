// The lamps a vehicle shows, as game state: a bus's brake lights lit
// exactly while it brakes, its indicator lamps following the indicators'
// blink, a traffic car's brake lights with its brakes; and the wheels' roll.
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"
#include "sim/DrivingBus.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

using Lamps = testing_support::DrivingBus;

// A drive in phases, the brake lights checked at every frame of each: a
// phase runs for `seconds` or while `going` holds (the speed, m/s), and the
// lamps must read `lit` throughout. The switch between phases is left out
// where the speed is near 0.3 m/s, the pace at which a pedal against the
// motion turns from braking to driving.
TEST_F(Lamps, BrakeLightsAreOnExactlyWhileTheBusBrakes) {
  auto phase = [&](const char* what, float throttle, float brake, bool held, bool lit, float seconds,
                   bool (*going)(float) = nullptr) {
    body->drag = held ? vc->holdDrag * 2 : 0.01f;
    vc->setInputs(throttle, 0, brake);
    w->frame();  // the step that begins it
    for (int f = 0; f < int(seconds * 60) && (!going || going(vc->speed())); ++f) {
      w->frame();
      EXPECT_EQ(vc->lamps().brake, lit) << what << " at frame " << f << ", speed " << vc->speed();
    }
  };
  phase("standing, nothing pressed", 0, 0, false, false, 0.5f);
  phase("pulling away", 1, 0, false, false, 3);
  phase("coasting", 0, 0, false, false, 0.5f);
  phase("the pedal back while going forwards", -1, 0, false, true, 10, [](float v) { return v > 0.6f; });
  runSeconds(*w, 1);
  phase("the pedal back from standing: reversing", -1, 0, false, false, 2);
  phase("the throttle while rolling backwards", 1, 0, false, true, 10, [](float v) { return v < -0.6f; });
  runSeconds(*w, 1);
  phase("the foot brake", 0, 1, false, true, 2);
  phase("held by the game at a stop, full throttle", 1, 0, true, true, 1);
  phase("let go, pulling away", 1, 0, false, false, 1);
}

TEST_F(Lamps, IndicatorLampsFollowTheIndicatorsBlink) {
  struct Case {
    Indicators set;
    bool left, right;
  };
  for (const Case c : {Case{Indicators::Left, true, false}, Case{Indicators::Right, false, true},
                       Case{Indicators::All, true, true}, Case{Indicators::Off, false, false}}) {
    vc->setIndicators(c.set);
    int leftOn = 0, rightOn = 0;
    for (int i = 0; i < 96; ++i) {  // 1.6 s: two blinks
      w->frame();
      const VehicleLamps l = vc->lamps();
      EXPECT_EQ(l.left, c.left && vc->blinkOn()) << indicatorName(c.set);
      EXPECT_EQ(l.right, c.right && vc->blinkOn()) << indicatorName(c.set);
      leftOn += l.left;
      rightOn += l.right;
    }
    // On half the time on a lit side, never on the other.
    EXPECT_NEAR(leftOn, c.left ? 48 : 0, 3) << indicatorName(c.set);
    EXPECT_NEAR(rightOn, c.right ? 48 : 0, 3) << indicatorName(c.set);
  }
}

TEST_F(Lamps, TheWheelsRollWithTheDistanceDrivenAndSteerWithTheLock) {
  vc->setInputs(1, 0.5f, 0);
  Vec3 from = bus->position();
  float rolled = vc->rolled();
  float path = 0;
  for (int f = 0; f < 180; ++f) {
    w->frame();
    path += (bus->position() - from).length();
    from = bus->position();
  }
  EXPECT_NEAR(vc->rolled() - rolled, path, 0.05f * path);
  EXPECT_GT(vc->wheelAngle(), 0.0f);  // turned right
  EXPECT_LE(vc->wheelAngle(), 0.5f * vc->maxSteerAngle + 1e-3f);
  vc->setInputs(-1, 0, 0);  // brake to a stop, then back up
  runSeconds(*w, 8);
  EXPECT_LT(vc->speed(), 0.0f);
  EXPECT_LT(vc->rolled(), rolled + path);
}

TEST_F(Lamps, ATrafficCarsBrakeLightsAreOnWithItsBrakes) {
  Object& car = w->createObject("Car");
  car.setPosition({20, 1, 0});
  car.add<Body>();
  car.add<BoxCollider>().size = {1.8f, 1.5f, 4.2f};
  CarMover& m = car.add<CarMover>();
  w->frame();
  struct Case {
    const char* what;
    float accel, foot, hand;
    float seconds;
    bool lit;
  };
  for (const Case c : {Case{"driving off", 1, 0, 0, 2, false}, Case{"the foot brake while moving", 0, -1, 0, 0.2f, true},
                       Case{"stopped, the foot brake still on", 0, -1, 0, 2, false},
                       Case{"the hand brake", 0, 0, 1, 1, true}, Case{"driving off again", 1, 0, 0, 1, false}}) {
    m.drive(c.accel, c.foot, c.hand, 0);
    runSeconds(*w, c.seconds);
    EXPECT_EQ(m.brakesOn(), c.lit) << c.what;
  }
  EXPECT_GT(m.rolled(), 1.0f);
}

}  // namespace
