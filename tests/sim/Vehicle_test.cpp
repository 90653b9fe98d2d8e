// The buses' driving model and the traffic car mover on the driving physics:
// acceleration, brakes, steering, the hold by drag, kinematic traffic,
// engine sound and indicators.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"
#include "sim/DrivingBus.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

struct Driving : testing_support::DrivingBus {
  float heading() const {  // yaw in degrees, positive to the right
    Vec3 f = bus->forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
  }
  float sideways() const { return dot(body->velocity, bus->right()); }
};

TEST_F(Driving, AcceleratesToTopSpeedAndBrakesToAStopWithoutRollingBack) {
  EXPECT_EQ(body->mass, 12000.0f);  // a bus's mass when the body gives none
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 4);
  EXPECT_GT(vc->speed(), 8.0f);
  EXPECT_LT(vc->speed(), 13.0f);
  runSeconds(*w, 40);
  EXPECT_GT(vc->speed(), 0.9f * vc->maxSpeed);
  EXPECT_LE(vc->speed(), vc->maxSpeed + 0.01f);
  EXPECT_NEAR(bus->position().x, 0.0f, 0.01f);

  // Foot brake: stops from top speed in a few seconds and stays stopped.
  float z0 = bus->position().z;
  vc->setInputs(0, 0, 1);
  runSeconds(*w, 5);
  EXPECT_NEAR(vc->speed(), 0.0f, 1e-3f);
  EXPECT_LT(bus->position().z - z0, 45.0f);
  // Pedal against the motion brakes too, then reverses slowly.
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 3);
  vc->setInputs(-1, 0, 0);
  runSeconds(*w, 2);
  EXPECT_LT(std::abs(vc->speed()), 3.0f);
  runSeconds(*w, 6);
  EXPECT_LT(vc->speed(), -2.0f);
  EXPECT_GE(vc->speed(), -vc->maxReverse - 0.01f);
}

TEST_F(Driving, SteersRightWithALockThatShrinksWithSpeedAndDoesNotSlide) {
  struct Case {
    float speed;
    float minRadius, maxRadius;
  };
  // Slow: nearly full lock (radius ~ wheelBase / tan 35 deg); fast: wider.
  for (Case c : {Case{3, 8, 13}, Case{14, 20, 60}}) {
    SCOPED_TRACE(c.speed);
    bus->setPosition({0, 1.5f, 0});
    bus->setRotation({});
    body->velocity = {0, 0, c.speed};
    body->yawRate = 0;
    // Hold the speed with the throttle and steer full right for a while.
    float maxSide = 0;
    double t = 0;
    while (heading() < 80 && t < 30) {
      float err = c.speed - vc->speed();
      vc->setInputs(std::clamp(err, -1.0f, 1.0f), 1, 0);
      w->frame();
      t += w->fixedFrameTime();
      if (t > 1) maxSide = std::max(maxSide, std::abs(sideways()));
    }
    EXPECT_GE(heading(), 80.0f);
    EXPECT_GT(bus->position().x, 0.0f);  // went right
    float radius = std::abs(vc->speed()) / (std::abs(body->yawRate) * kDegToRad);
    EXPECT_GT(radius, c.minRadius);
    EXPECT_LT(radius, c.maxRadius);
    EXPECT_LT(maxSide, 0.6f);
  }
  EXPECT_LT(vc->lockAt(20), vc->lockAt(0) / 2);
}

TEST_F(Driving, DragTwelveHoldsUnderFullThrottleAndStopsAMovingBus) {
  body->drag = 12;
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 12);
  EXPECT_LT(bus->position().length(), 1.5f + 0.02f);
  // Released, it drives off.
  body->drag = 0.01f;
  runSeconds(*w, 3);
  EXPECT_GT(vc->speed(), 5.0f);
  // Held while moving: it stops within about a second and stays.
  body->drag = 12;
  runSeconds(*w, 1.2);
  EXPECT_LT(std::abs(vc->speed()), 0.05f);
  float z = bus->position().z;
  runSeconds(*w, 12);
  EXPECT_NEAR(bus->position().z, z, 0.01f);
}

TEST_F(Driving, PlayerVehicleReadsTheVirtualAxesOthersDoNot) {
  Object& other = w->createObject("Other");
  other.setPosition({20, 1.5f, 0});
  other.add<Body>().drag = 0.01f;
  VehicleController& ai = other.add<VehicleController>();
  ai.player = false;
  w->input().setAxis("Vertical", 1);
  w->input().setAxis("Horizontal", -1);
  runSeconds(*w, 3);
  EXPECT_GT(vc->speed(), 3.0f);
  EXPECT_LT(bus->position().x, -0.5f);  // steered left
  EXPECT_NEAR(ai.speed(), 0.0f, 1e-3f);
  // Inputs taken by a driver win over the axes until released.
  vc->setInputs(0, 0, 1);
  runSeconds(*w, 3);
  EXPECT_NEAR(vc->speed(), 0.0f, 1e-3f);
  vc->releaseInputs();
  runSeconds(*w, 1);
  EXPECT_GT(vc->speed(), 0.5f);
}

TEST_F(Driving, KinematicTrafficIsNotPushedAndAMovingCarStopsAtTheBus) {
  Object& car = w->createObject("Car");
  car.setTag("Car");
  car.setPosition({0, 0.8f, 25});
  Body& cb = car.add<Body>();
  cb.mass = 1200;
  cb.kinematic = true;
  car.add<BoxCollider>().size = {1.8f, 1.5f, 4.4f};
  car.add<CarMover>();
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 8);
  EXPECT_NEAR(car.position().z, 25.0f, 1e-4f);
  EXPECT_NEAR(car.position().x, 0.0f, 1e-4f);
  EXPECT_LT(bus->position().z, 25 - 2.2f - 5.5f + 0.1f);

  // Released, the car drives on by its mover, turns right when steered.
  cb.kinematic = false;
  vc->setInputs(0, 0, 1);
  CarMover& mover = *car.get<CarMover>();
  mover.drive(1, 1, 0, 0);
  runSeconds(*w, 2);
  EXPECT_GT(mover.speed(), 6.0f);
  EXPECT_GT(car.position().z, 30.0f);
  mover.drive(1, 1, 0, 0.5f);
  runSeconds(*w, 1);
  EXPECT_GT(car.position().x, 0.5f);
  // Foot brake's negative part and the hand brake stop it.
  mover.drive(0, -1, 0, 0);
  runSeconds(*w, 2);
  EXPECT_NEAR(mover.speed(), 0.0f, 1e-3f);
}

// Coasting into a wall: grazing it, the bus swings along it and slides on
// with the speed it had along the wall, less what the scrape takes; head-on
// it is thrown back a little and its drivetrain stops it.
TEST_F(Driving, GrazingAWallSlidesAlongItAndHeadOnBouncesBackAndStops) {
  struct Case {
    float angle;     // degrees between the heading and the wall: 90 head-on
    float keptMin;   // share of the speed along the wall still there a second after the hit
  };
  const Case cases[] = {{10, 0.85f}, {20, 0.8f}, {35, 0.7f}, {90, 0}};
  constexpr float kSpeed = 12;
  constexpr float kFace = 7.5f;  // the wall's face, x
  Object& wall = w->createObject("Wall");
  wall.setPosition({kFace + 0.5f, 1.5f, 150});
  wall.add<BoxCollider>().size = {1, 3, 400};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    bus->setPosition({0, 1.5f, 0});
    bus->setRotation(Quat::euler(0, c.angle, 0));
    body->velocity = bus->forward() * kSpeed;
    body->yawRate = 0;
    vc->setInputs(0, 0, 0);
    w->frame();  // away from the wall where the last case left it
    ASSERT_FALSE(w->physics().inSolidContact(*bus, wall));
    for (int f = 0; f < 600 && !w->physics().inSolidContact(*bus, wall); ++f) w->frame();
    ASSERT_TRUE(w->physics().inSolidContact(*bus, wall));
    const float a = c.angle * kDegToRad;
    const Vec3 hitAt = bus->position();
    float leastIntoWall = 1e9f;  // its speed towards the wall, lowest after the hit
    for (int f = 0; f < 60; ++f) {
      w->frame();
      leastIntoWall = std::min(leastIntoWall, body->velocity.x);
    }
    if (c.angle < 90) {
      const float along = kSpeed * std::cos(a);
      EXPECT_GE(body->velocity.z, c.keptMin * along);
      EXPECT_LE(body->velocity.z, along);
      EXPECT_LT(std::abs(heading()), 8.0f);  // turned along the wall
      EXPECT_GT(bus->position().x, kFace - 3.0f);  // still by it, not thrown off
      continue;
    }
    // Head-on: back by a small share of the speed, then standing close by.
    EXPECT_LE(leastIntoWall, -0.05f * kSpeed);
    EXPECT_GE(leastIntoWall, -0.2f * kSpeed);
    runSeconds(*w, 1);
    EXPECT_LT(std::abs(vc->speed()), 0.05f);
    EXPECT_FALSE(vc->recoiling());
    EXPECT_LT(hitAt.x - bus->position().x, 1.0f);
  }
}

TEST_F(Driving, EngineSoundFollowsThrottleUnderTheMaximumAndIndicatorsBlink) {
  Object& snd = w->createObject("Engine");
  AudioSource& a = snd.add<AudioSource>();
  Object& lampL = w->createObject("LampL");
  Object& lampR = w->createObject("LampR");
  vc->engineSound = &a;
  vc->leftLamps = Array<ObjectRef>{ObjectRef(&lampL)};
  vc->rightLamps = Array<ObjectRef>{ObjectRef(&lampR)};
  vc->maxEngineVolume = 0.5f;
  vc->setInputs(0, 0, 0);
  w->frame();
  float idle = a.volume;
  vc->setInputs(1, 0, 0);
  w->frame();
  EXPECT_GT(a.volume, idle);
  EXPECT_LE(a.volume, 0.5f);
  vc->maxEngineVolume = 0;
  w->frame();
  EXPECT_EQ(a.volume, 0.0f);

  vc->setIndicators(Indicators::Right);
  int onFrames = 0, leftOn = 0;
  for (int i = 0; i < 96; ++i) {  // 1.6 s: two blinks
    w->frame();
    onFrames += lampR.activeSelf() ? 1 : 0;
    leftOn += lampL.activeSelf() ? 1 : 0;
    EXPECT_EQ(lampR.activeSelf(), vc->blinkOn());
  }
  EXPECT_NEAR(onFrames, 48, 3);
  EXPECT_EQ(leftOn, 0);
  vc->setIndicators(Indicators::Off);
  w->frame();
  EXPECT_FALSE(lampR.activeSelf());
}

}  // namespace
