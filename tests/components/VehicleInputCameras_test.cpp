// The chase camera, the drag-to-turn display, the curve rotator and the
// axes-to-car-mover bridge, on the headless world.
#include <gtest/gtest.h>

#include <cmath>

#include "components/CarControl.h"
#include "components/Rotator.h"
#include "components/TouchCameraRotation.h"
#include "components/targetfollow.h"
#include "engine/physics/Body.h"
#include "sim/vehicle/CarMover.h"
#include "state/Selections.h"
#include "support/Near.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::expectNear;
using testing_support::SceneWorld;

namespace {

// Signed heading change from a to b in degrees, in (-180, 180].
float yawDelta(float a, float b) {
  // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
  // correction is enough. From 350 to 10, d is -340 and becomes 20. Exactly -180 becomes 180,
  // which keeps the range half open.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Three buses; the camera follows the garage's one.
const char* kFollowScene = R"({"objects": [
  {"id": "bus0", "name": "Bus0", "pos": [0, 0, 0]},
  {"id": "bus1", "name": "Bus1", "pos": [50, 0, 0]},
  {"id": "bus2", "name": "Bus2", "pos": [100, 0, 20], "rot": [0, 90, 0]},
  {"id": "cam", "name": "Cam", "pos": [0, 10, -40],
   "components": [{"type": "targetfollow", "target": ["bus0", "bus1", "bus2"],
                   "locationOffset": [0, 4, -12], "rotationOffset": [15, 0, 0]}]}
]})";

class TargetFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The selection lives outside the world, so it is cleared here and again in TearDown;
    // otherwise index 2 would carry over into whichever test runs next.
    game::selections::reset();
    game::selections::vehicle = 2;
    sw.scene("A", kFollowScene);
    w = &sw.start("A");
    // The smoothing tests count physics steps by their calls to frame(), so their expected
    // fractions hold only while the frame time equals the fixed step.
    w->setFixedFrameTime(World::kFixedStep);  // one physics step per frame
    cam = w->findByName("Cam");
    follow = cam->get<game::targetfollow>();
  }
  void TearDown() override { game::selections::reset(); }

  SceneWorld sw{{"A"}};
  World* w = nullptr;
  Object* cam = nullptr;
  game::targetfollow* follow = nullptr;
  // Bus2 faces +X, so the offset (0, 4, -12) in its frame lies at (-12, 4, 0) from it.
  const Vec3 desired{88, 4, 20};
  // The order matters: the vehicle's heading comes first and the 15 degree tilt is then applied in
  // the vehicle's own frame. Swapped, the tilt would be about the world's X axis instead.
  const Quat desiredRot = Quat::euler(0, 90, 0) * Quat::euler(15, 0, 0);
};

TEST_F(TargetFollowTest, SmoothSpeedOneSnapsOntoTheSelectedVehiclesOffsetPose) {
  // The 3 checks that the factor is held to 1. Unheld, x would go from 0 to 3 * 88 = 264 instead
  // of stopping at 88. The pose is put back on each pass so that the second value has the whole
  // way to go.
  for (float s : {1.0f, 3.0f}) {
    cam->setPosition({0, 10, -40});
    cam->setRotation(Quat{});
    follow->smoothSpeed = s;
    w->frame();
    expectNear(cam->position(), desired);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(dot(cam->rotation(), desiredRot)), 1.0f, 1e-5f) << "smoothSpeed " << s;
  }
}

TEST_F(TargetFollowTest, SmoothSpeedZeroStaysAndDefaultClosesAnEighthPerStep) {
  follow->smoothSpeed = 0;
  w->frame();
  w->frame();
  expectNear(cam->position(), {0, 10, -40});
  EXPECT_NEAR(std::fabs(dot(cam->rotation(), Quat{})), 1.0f, 1e-6f);

  follow->smoothSpeed = 0.125f;
  Vec3 start = cam->position();
  w->frame();
  expectNear(cam->position(), start + (desired - start) * 0.125f);
  w->frame();
  // Each step leaves 7/8 of the distance, so two steps leave 0.765625 of it. Along x, from 0
  // towards 88, the camera is at 11 after the first step and at 20.625 after the second.
  Vec3 remaining = (desired - start) * (0.875f * 0.875f);
  expectNear(cam->position(), desired - remaining);
  // The rotation moves part of the way, towards the target frame's offset.
  float before = std::fabs(dot(Quat{}, desiredRot));
  float after = std::fabs(dot(cam->rotation(), desiredRot));
  EXPECT_GT(after, before);
  // The upper bound shows that the rotation is eased as well, not snapped while only the position
  // is smoothed.
  EXPECT_LT(after, 0.9999f);
}

TEST_F(TargetFollowTest, NoPhysicsStepNoMoveAndAMissingVehicleIsALoggedError) {
  w->setTimeScale(0);
  w->frame();
  w->frame();
  expectNear(cam->position(), {0, 10, -40});
  w->setTimeScale(1);
  game::selections::vehicle = 3;  // beyond the three targets
  w->frame();
  w->frame();
  expectNear(cam->position(), {0, 10, -40});
  EXPECT_NE(w->lastError().find("target"), std::string::npos) << w->lastError();
}

class TouchCameraRotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw.scene("A", R"({"objects": [{"name": "Display", "rot": [0, 0, 0],
                       "components": [{"type": "TouchCameraRotation"}]}]})");
    w = &sw.start("A");
    display = w->findByName("Display");
    rot = display->get<game::TouchCameraRotation>();
  }
  // One frame with the pointer as given; returns the heading change.
  float frame(bool down, bool held, float mouseX) {
    // The heading is read on both sides of a single frame, so the result is that frame's turn
    // alone. All three inputs are written on every call, so nothing is left over from the call
    // before.
    float before = display->eulerAngles().y;
    w->input().pointerDown = down;
    w->input().pointerHeld = held;
    w->input().mouseX = mouseX;
    w->frame();
    return yawDelta(before, display->eulerAngles().y);
  }

  SceneWorld sw{{"A"}};
  World* w = nullptr;
  Object* display = nullptr;
  game::TouchCameraRotation* rot = nullptr;
};

TEST_F(TouchCameraRotationTest, IdleTurnsSlowlyInDirectionOneFromTheStart) {
  // A tenth of f_difX is turned each frame: 0.5 gives 0.05 degrees. It is the same ratio in the
  // drag and release checks below.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(frame(false, false, 0), 0.05f, 1e-4f);
  EXPECT_NEAR(rot->f_difX, 0.5f, 1e-5f);
  EXPECT_EQ(rot->i_direction, 1);
}

TEST_F(TouchCameraRotationTest, DragTurnsAgainstThePointerThenKeepsTurningTowardsHalf) {
  // The press frame only zeroes the amount.
  EXPECT_FLOAT_EQ(frame(true, true, 0), 0.0f);
  EXPECT_FLOAT_EQ(rot->f_difX, 0.0f);
  // The first held frame compares with f_lastX (0); then a steady 2 per frame gives 2|d|.
  EXPECT_NEAR(frame(false, true, 2), -0.2f, 1e-4f);
  // The pointer's movement is stored negated, which is why a steady drag counts double: the first
  // held frame differs from 0 by 2 and turns 0.2 degrees, the next differs from -2 by 4 and turns
  // 0.4.
  EXPECT_FLOAT_EQ(rot->f_lastX, -2.0f);
  EXPECT_NEAR(frame(false, true, 2), -0.4f, 1e-4f);
  EXPECT_NEAR(frame(false, true, 2), -0.4f, 1e-4f);
  EXPECT_EQ(rot->i_direction, -1);
  EXPECT_FLOAT_EQ(rot->f_difX, 4.0f);

  // Released: the amount falls by 0.05 a frame, still turning the drag's way.
  EXPECT_NEAR(frame(false, false, 0), -0.395f, 1e-4f);
  // After the first released frame the amount is 3.95, and 69 more steps of 0.05 bring it to about
  // 0.5, so 200 frames are well past the point where it settles. The bounds allow one step above
  // 0.5, since rounding may decide on which side the last step falls.
  for (int i = 0; i < 200; ++i) frame(false, false, 0);
  EXPECT_GE(rot->f_difX, 0.5f - 1e-4f);
  EXPECT_LE(rot->f_difX, 0.55f + 1e-4f);
  float idle = frame(false, false, 0);
  EXPECT_LT(idle, 0.0f);
  EXPECT_NEAR(idle, -rot->f_difX / 10.0f, 1e-4f);

  // A new drag compares with f_lastX of the previous one (-2): dragging
  // towards negative "Mouse X" turns positive and flips the direction.
  frame(true, true, 0);
  // The stored -2 and the new -3 differ by 1, which gives a turn of 0.1 degrees.
  EXPECT_NEAR(frame(false, true, -3), 0.1f, 1e-4f);
  EXPECT_EQ(rot->i_direction, 1);
}

class RotatorTest : public ::testing::Test {
 protected:
  // The curve goes into the scene text as raw JSON, so a caller may pass a constant such as 2 or a
  // list of [time, value] keys. The sign and rotator pointers are set only here, so a test calls
  // this before using them.
  World& start(const std::string& curve, float speed) {
    sw.scene("A", R"({"objects": [{"name": "Sign", "rot": [10, 30, 5],
                       "components": [{"type": "Rotator", "curve": )" + curve +
                      R"(, "speed": )" + std::to_string(speed) + "}]}]}");
    World& w = sw.start("A");
    sign = w.findByName("Sign");
    rotator = sign->get<game::Rotator>();
    return w;
  }
  SceneWorld sw{{"A"}};
  Object* sign = nullptr;
  game::Rotator* rotator = nullptr;
};

TEST_F(RotatorTest, ConstantCurveTurnsCurveTimesSpeedEachFrameAndLevelsTheObject) {
  World& w = start("2", 1.5f);
  float last = sign->eulerAngles().y;
  for (int i = 0; i < 5; ++i) {
    w.frame();
    // The turn is 2 * 1.5 = 3 degrees for each frame and is not scaled by the frame's duration.
    EXPECT_NEAR(yawDelta(last, sign->eulerAngles().y), 3.0f, 1e-3f);
    last = sign->eulerAngles().y;
    // Shifting by 180 before the remainder brings an angle just below 360 close to zero: 359.9999
    // becomes -0.0001 instead of failing the comparison.
    EXPECT_NEAR(std::fmod(sign->eulerAngles().x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(sign->eulerAngles().z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
  }
  EXPECT_NEAR(rotator->time, 5.0f / 60.0f, 1e-5f);
}

TEST_F(RotatorTest, AtTimeScaleZeroTimeStopsButTheTurnGoesOn) {
  World& w = start("[[0, 1], [1, 3]]", 2.0f);
  for (int i = 0; i < 30; ++i) w.frame();  // time 0.5: curve 2
  w.setTimeScale(0);
  w.frame();
  float t = rotator->time;
  float last = sign->eulerAngles().y;
  for (int i = 0; i < 4; ++i) {
    w.frame();
    EXPECT_FLOAT_EQ(rotator->time, t);
    // The curve is read at the stopped time, where it gives about 2, so the sign keeps turning
    // about 4 degrees a frame.
    EXPECT_NEAR(yawDelta(last, sign->eulerAngles().y), rotator->curve.evaluate(t) * 2.0f, 1e-3f);
    last = sign->eulerAngles().y;
  }
  EXPECT_NEAR(t, 0.5f, 1e-4f);  // the new scale held from the frame after the change
}

TEST(CarControlTest, PassesTheVirtualAxesToTheMoverEveryPhysicsStep) {
  SceneWorld sw{{"A"}};
  sw.scene("A", R"({"objects": [{"name": "Car", "components": [
      {"type": "Body"}, {"type": "CarMover"}, {"type": "CarControl"}]}]})");
  World& w = sw.start("A");
  w.setFixedFrameTime(World::kFixedStep);
  Object* car = w.findByName("Car");
  auto* mover = car->get<CarMover>();
  // The scene names no mover for m_Car, so this shows that the component finds the one on its own
  // object.
  ASSERT_EQ(car->get<game::CarControl>()->m_Car.get(), mover);

  struct Case { float h, v; };
  // The vertical axis reaches both accel and footBrake with its sign unchanged, as the -0.6 case
  // shows. The closing zeros prove that released axes overwrite the earlier values.
  for (Case c : {Case{0.5f, 0.8f}, Case{-1.0f, -0.6f}, Case{0.0f, 0.0f}}) {
    w.input().setAxis("Horizontal", c.h);
    w.input().setAxis("Vertical", c.v);
    w.frame();
    EXPECT_FLOAT_EQ(mover->steer(), c.h);
    EXPECT_FLOAT_EQ(mover->accel(), c.v);
    EXPECT_FLOAT_EQ(mover->footBrake(), c.v);
    EXPECT_FLOAT_EQ(mover->handBrake(), 0.0f);
  }
  // Full throttle drives the car forwards.
  w.input().setAxis("Horizontal", 0);
  w.input().setAxis("Vertical", 1);
  Vec3 start = car->position();
  for (int i = 0; i < 50; ++i) w.frame();
  // Only the distance along the car's own forward direction counts, so sliding sideways or
  // dropping would not pass.
  EXPECT_GT(dot(car->position() - start, car->forward()), 1.0f);
}

TEST(CarControlTest, ASceneWithoutACarMoverIsRefused) {
  SceneWorld sw{{"A"}};
  sw.scene("A", R"({"objects": [{"name": "Car", "components": [{"type": "CarControl"}]}]})");
  // The missing CarMover stops the load itself, and start() passes that on as an exception.
  EXPECT_THROW(sw.start("A"), std::runtime_error);
}

}  // namespace
