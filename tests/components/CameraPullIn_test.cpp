// The cameras pulled in before walls: the chase camera comes in before a
// wall at once and goes back out slowly once it is gone; an orbit camera
// turned towards a wall is pulled in along its line to the pivot.
#include <gtest/gtest.h>

#include <cmath>

#include "components/CameraPullIn.h"
#include "components/OrbitPullIn.h"
#include "components/targetfollow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CameraBlocker.h"
#include "engine/physics/StaticCasts.h"
#include "engine/render/Camera.h"
#include "state/Selections.h"
#include "support/Near.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::expectNear;
using testing_support::SceneWorld;

namespace {

// A settled camera has long stopped moving: the views close in on their
// place within a second and the way back out takes under two.
constexpr double kSettle = 3.0;

// The chase camera's own pace: it is before a wall from the step the wall is
// there, and once the wall is gone it goes back out over about a second,
// not at once.
const char* kChase = R"({"objects": [
  {"id": "bus", "name": "Bus", "components": [
    {"type": "Body", "mass": 12000, "drag": 12}, {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]}]},
  {"id": "cam", "name": "Cam", "pos": [0, 5.2, -14.5], "components": [
    {"type": "Camera", "fieldOfView": 60},
    {"type": "targetfollow", "target": ["bus", "bus", "bus"], "locationOffset": [0, 5.2, -14.5], "rotationOffset": [11, 0, 0]}]}
]})";

TEST(ChasePullIn, InAtOnceBeforeAWallAndBackOutSlowlyOnceItIsGone) {
  game::selections::reset();
  SceneWorld sw{{"Chase"}};
  sw.scene("Chase", kChase);
  World& w = sw.start("Chase");
  w.setFixedFrameTime(World::kFixedStep);  // one physics step a frame
  Object& cam = *w.findByName("Cam");
  auto& follow = *cam.get<game::targetfollow>();
  testing_support::runSeconds(w, kSettle);
  const Vec3 free{0, 5.2f, -14.5f};
  expectNear(cam.position(), free);
  EXPECT_FLOAT_EQ(follow.pullIn().share(), 1.0f);

  // A wall 8 m behind the bus, across the camera's line.
  Object& wall = w.createObject("Wall");
  wall.setPosition({0, 4, -8.25f});
  wall.add<BoxCollider>().size = {30, 8, 0.5f};
  w.frame();
  const float r = game::CameraPullIn::nearPlaneRadius(cam.get<Camera>());
  EXPECT_EQ(w.casts().overlapping(cam.position(), r, CastFor::Camera), nullptr);
  EXPECT_GT(cam.position().z, -8.0f + r);
  EXPECT_LT(follow.pullIn().share(), 0.6f);
  // It stays where the wall lets it, and its wanted place is still behind.
  for (int f = 0; f < 50; ++f) w.frame();
  const Vec3 held = cam.position();
  EXPECT_NEAR(held.z, -8.0f + r + game::CameraPullIn::kMargin, 0.3f);
  expectNear(follow.followed(), free);

  // The wall goes: a step later it has moved out only a little...
  w.destroy(&wall);
  w.frame();
  w.frame();
  const float out = (cam.position() - held).length();
  EXPECT_GT(out, 0.0f);
  EXPECT_LT(out, 0.15f * (free - held).length());
  // ...nine tenths of the way in under a second, and all of it soon after.
  testing_support::runSeconds(w, 0.8);
  EXPECT_LT((cam.position() - free).length(), 0.1f * (free - held).length());
  testing_support::runSeconds(w, 2.0);
  expectNear(cam.position(), free);
  EXPECT_FLOAT_EQ(follow.pullIn().share(), 1.0f);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
  game::selections::reset();
}

// The windscreen view sits in the driver's seat, inside the bus's own
// collider, which keeps walls out of it: it is never pulled in, not even by
// a blocker that crosses its line from the pivot over the roof.
TEST(ChasePullIn, AViewInsideTheBussOwnColliderIsNotPulledIn) {
  game::selections::reset();
  SceneWorld sw{{"Chase"}};
  sw.scene("Chase", kChase);
  World& w = sw.start("Chase");
  w.setFixedFrameTime(World::kFixedStep);
  Object& cam = *w.findByName("Cam");
  auto& follow = *cam.get<game::targetfollow>();
  follow.locationOffset = {-0.55f, 2.35f, 4.7f};
  follow.smoothSpeed = 1;
  Object& low = w.createObject("LowBranch");
  low.setPosition({0, 3.4f, 3});
  low.add<CameraBlocker>().size = {3, 0.4f, 6};
  ASSERT_TRUE(w.casts().raycast(follow.pivotOn(*w.findByName("Bus")), follow.locationOffset, CastFor::Camera));
  testing_support::runSeconds(w, 0.5);
  expectNear(cam.position(), {-0.55f, 2.35f, 4.7f});
  // Put behind the bus the same blocker pulls it in.
  follow.locationOffset = {0, 5.2f, -14.5f};
  low.setPosition({0, 4.5f, -7});
  testing_support::runSeconds(w, 0.5);
  EXPECT_GT(cam.position().z, -7.0f);
  game::selections::reset();
}

// An orbit: a pivot turned by the player's drag, its camera 10 m out. A wall
// 5 m from the pivot on one side pulls the camera in as it comes round, and
// lets it back out when it has turned away.
const char* kOrbit = R"({"objects": [
  {"name": "Pivot", "pos": [0, 2, 0], "components": [{"type": "TouchCameraRotation"}], "children": [
    {"name": "OrbitCam", "pos": [0, 1, -10], "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "OrbitPullIn"}]}]},
  {"name": "Wall", "pos": [-6, 3, 0], "components": [{"type": "BoxCollider", "size": [0.5, 8, 30]}]}
]})";

TEST(OrbitPullInTest, TurnedTowardsAWallTheCameraComesInAlongItsLineAndGoesBackOut) {
  SceneWorld sw{{"Orbit"}};
  sw.scene("Orbit", kOrbit);
  World& w = sw.start("Orbit");
  Object& pivot = *w.findByName("Pivot");
  Object& cam = *w.findByName("OrbitCam");
  const float r = game::CameraPullIn::nearPlaneRadius(cam.get<Camera>());
  w.frame();
  expectNear(cam.localPosition(), {0, 1, -10}, 1e-2f);
  // Facing +X the camera looks from -X: through the wall at x -5.75.
  pivot.setEulerAngles({0, 90, 0});
  w.frame();
  EXPECT_EQ(w.casts().overlapping(cam.position(), r, CastFor::Camera), nullptr);
  EXPECT_GT(cam.position().x, -5.75f + r);
  // On its line to the pivot: the same direction, nearer.
  const Vec3 local = cam.localPosition();
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y * -10.0f, local.z * 1.0f, 1e-3f);
  EXPECT_LT(local.length(), 6.0f);
  expectNear(cam.get<game::OrbitPullIn>()->rest(), {0, 1, -10});
  // Turned away, it is back out after a while.
  pivot.setEulerAngles({0, -90, 0});
  testing_support::runSeconds(w, kSettle);
  expectNear(cam.localPosition(), {0, 1, -10}, 1e-2f);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
}

}  // namespace
