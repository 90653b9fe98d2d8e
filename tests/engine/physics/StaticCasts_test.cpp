// Ray and sphere casts against what stands still: walls with their height
// and rotation, a scaled parent, and what a cast goes through (triggers,
// bodies, disabled or inactive colliders, and camera blockers unless the
// cast is a camera's), on a scene of lanes laid out along +Z.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/StaticCasts.h"
#include "support/Near.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::expectNear;
using testing_support::SceneWorld;

namespace {

// Each lane has a wall 10 m ahead of its start (its near face at z 9.75),
// and some lanes things in front of it that casts must go through or meet.
const char* kLanes = R"({"objects": [
  {"name": "Wall", "pos": [0, 1.5, 10], "components": [{"type": "BoxCollider", "size": [10, 3, 0.5]}]},
  {"name": "Volume", "pos": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [4, 4, 1], "trigger": true}]},
  {"name": "Bus", "pos": [0, 0, 3], "components": [
    {"type": "Body", "mass": 12000}, {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 1]}]},
  {"name": "HeldCar", "pos": [0, 0, 7], "components": [
    {"type": "Body", "kinematic": true}, {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [1.8, 1.5, 1]}]},
  {"name": "Switched", "pos": [0, 1, 8], "components": [{"type": "BoxCollider", "enabled": false, "size": [4, 4, 0.5]}]},
  {"name": "Away", "active": false, "pos": [0, 1, 8.8], "components": [{"type": "BoxCollider", "size": [4, 4, 0.5]}]},

  {"name": "Wall2", "pos": [-20, 1.5, 10], "components": [{"type": "BoxCollider", "size": [10, 3, 0.5]}]},
  {"name": "Crown", "pos": [-20, 1, 7], "components": [{"type": "CameraBlocker", "size": [4, 4, 1]}]},

  {"name": "Turned", "pos": [20, 1.5, 10], "rot": [0, 45, 0], "components": [{"type": "BoxCollider", "size": [10, 3, 0.5]}]},
  {"name": "Ramp", "pos": [40, 5, 0], "rot": [30, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]},
  {"name": "Big", "pos": [60, 0, 0], "scale": [2, 2, 2], "children": [
    {"name": "Part", "pos": [0, 0.5, 5], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
  {"name": "Kerb", "pos": [0, 0.15, -50], "components": [{"type": "BoxCollider", "size": [2000, 0.3, 0.5]}]}
]})";

// GoogleTest builds a new fixture for each test, so a wall moved, rescaled or destroyed in one
// test stands in its place again in the next.
struct StaticCastsTest : ::testing::Test {
  SceneWorld sw{{"Lanes"}};
  World* w = nullptr;
  void SetUp() override {
    // The text goes in before the start, which asks for the scene by its name alone.
    sw.scene("Lanes", kLanes);
    w = &sw.start("Lanes");
  }
};

TEST_F(StaticCastsTest, CastsMeetTheFirstStandingBoxWithItsHeightAndRotation) {
  // Both the sine and the cosine of 45 degrees, about 0.7071, so it serves for the slanted
  // distance as well as for the normal of the turned wall.
  const float s45 = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Vec3 from, to;
    // Zero makes the cast a plain ray.
    float radius;
    CastFor castFor;
    const char* hit;  // nullptr: nothing
    // How far the sphere's centre travels, not how far away the touched face is: with radius 0.5
    // and a face at 9.75 it is 9.25.
    float distance;
    Vec3 normal;
  };
  // The cast treats a box as grown by the radius with square corners: at x 5.2, 0.2 m past the
  // wall's end at 5, a 0.5 m sphere still stops at 9.25, where a rounded corner would let it on to
  // about 9.29. The turned wall's half thickness of 0.25 is met aslant, 0.25 / 0.7071 = 0.354
  // before its centre, so at 9.646. The part under the doubled parent has its centre at z 10 and
  // is 2 m deep, so its face is at 9. A start inside a box gives distance 0 and a normal against
  // the cast.
  const Case cases[] = {
      {"a ray hits the wall's near face, through a trigger, two bodies and colliders switched off or away",
       {0, 1, 0}, {0, 1, 20}, 0, CastFor::Bodies, "Wall", 9.75f, {0, 0, -1}},
      {"a sphere stops its radius short", {0, 1, 0}, {0, 1, 20}, 0.5f, CastFor::Bodies, "Wall", 9.25f, {0, 0, -1}},
      {"a camera's cast meets the same wall", {0, 1, 0}, {0, 1, 20}, 0.5f, CastFor::Camera, "Wall", 9.25f, {0, 0, -1}},
      {"a cast that ends before the wall misses", {0, 1, 0}, {0, 1, 9.7f}, 0, CastFor::Bodies, nullptr, 0, {}},
      {"a cast past its end misses", {5.2f, 1, 0}, {5.2f, 1, 20}, 0, CastFor::Bodies, nullptr, 0, {}},
      {"a sphere past its end by less than its radius meets it", {5.2f, 1, 0}, {5.2f, 1, 20}, 0.5f, CastFor::Bodies,
       "Wall", 9.25f, {0, 0, -1}},
      {"a ray over its top misses", {0, 3.2f, 0}, {0, 3.2f, 20}, 0, CastFor::Bodies, nullptr, 0, {}},
      {"a sphere over its top by less than its radius meets it", {0, 3.2f, 0}, {0, 3.2f, 20}, 0.5f, CastFor::Bodies,
       "Wall", 9.25f, {0, 0, -1}},
      {"going the other way it meets the far face", {0, 1, 20}, {0, 1, 0}, 0, CastFor::Bodies, "Wall", 9.75f,
       {0, 0, 1}},
      {"a cast that starts inside meets it at once", {0, 1, 10}, {0, 1, 20}, 0, CastFor::Bodies, "Wall", 0,
       {0, 0, -1}},
      {"a camera blocker is not there for bodies", {-20, 1, 0}, {-20, 1, 20}, 0, CastFor::Bodies, "Wall2", 9.75f,
       {0, 0, -1}},
      {"a camera's cast stops at the blocker first", {-20, 1, 0}, {-20, 1, 20}, 0.5f, CastFor::Camera, "Crown", 6.0f,
       {0, 0, -1}},
      {"a wall turned 45 degrees", {20, 1, 0}, {20, 1, 20}, 0, CastFor::Bodies, "Turned", 10 - 0.25f / s45,
       {-s45, 0, -s45}},
      {"a slab pitched 30 degrees, from below", {40, 0, 0}, {40, 10, 0}, 0, CastFor::Bodies, "Ramp",
       5 - 0.1f / std::cos(30 * kDegToRad), {0, -std::cos(30 * kDegToRad), -0.5f}},
      {"a box under a parent scaled twice", {60, 1, 0}, {60, 1, 20}, 0, CastFor::Bodies, "Part", 9, {0, 0, -1}},
      {"a kerb two kilometres long, far along it", {700, 0.1f, -60}, {700, 0.1f, -40}, 0, CastFor::Bodies, "Kerb",
       9.75f, {0, 0, -1}},
      {"a long cast across the whole scene meets the nearest", {-30, 1, 10}, {1000, 1, 10}, 0, CastFor::Bodies,
       "Wall2", 5, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = w->casts().sphereCast(c.from, c.to, c.radius, c.castFor);
    // Nothing below may read the result when a miss is expected, since there is then no hit to
    // look into.
    if (!c.hit) {
      // The message is only put together when the check fails, which is just when there is a hit
      // to name.
      EXPECT_FALSE(hit) << "hit " << hit->object->name() << " at " << hit->distance;
      continue;
    }
    // Unlike an EXPECT this leaves the whole test on failure, so the lines below never look into
    // an empty result and later cases do not run.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The position is the sphere's centre as it stops, on the line of the cast, and not the point
    // touched on the box.
    expectNear(hit->position, c.from + (c.to - c.from).normalized() * c.distance);
    expectNear(hit->normal, c.normal);
  }
}

// No frame runs until the very end, so each cast has to notice by itself what was changed just
// before it.
TEST_F(StaticCastsTest, AWallThatMovesOrTurnsIntoABodyOrATriggerIsSeenAsItIsNow) {
  Object& wall = *w->findByName("Wall");
  const Vec3 from{0, 1, 0}, to{0, 1, 30};
  // This first cast meets the wall at its old place, so that the later ones would show a box
  // remembered from here.
  ASSERT_NEAR(w->casts().raycast(from, to, CastFor::Bodies)->distance, 9.75f, 1e-3f);
  // The half thickness is still 0.25, so the near face is at 20 - 0.25 = 19.75.
  wall.setPosition({0, 1.5f, 20});
  EXPECT_NEAR(w->casts().raycast(from, to, CastFor::Bodies)->distance, 19.75f, 1e-3f);
  wall.setLocalScale({1, 1, 4});  // 2 m thick now
  EXPECT_NEAR(w->casts().raycast(from, to, CastFor::Bodies)->distance, 19.0f, 1e-3f);
  // Given a body it moves with, it stops nothing; without one again it does.
  wall.add<Body>();
  EXPECT_FALSE(w->casts().raycast(from, to, CastFor::Bodies));
  // The component stays on the object; switching it off is enough for the wall to count as
  // standing still again.
  wall.get<Body>()->setEnabled(false);
  EXPECT_TRUE(w->casts().raycast(from, to, CastFor::Bodies));
  wall.get<BoxCollider>()->trigger = true;
  EXPECT_FALSE(w->casts().raycast(from, to, CastFor::Bodies));
  wall.get<BoxCollider>()->trigger = false;
  // Moved far from where casts go, it is found there within a few queries,
  // and no longer where it stood.
  wall.setPosition({5000, 1.5f, 20});
  // The old place must be empty at the very first query, while the new one may take a few more to
  // be known.
  EXPECT_FALSE(w->casts().raycast(from, to, CastFor::Bodies));
  const Vec3 farFrom{5000, 1, 0}, farTo{5000, 1, 30};
  // Enough queries for one full round of rechecks: the division rounds down and the <= adds one
  // pass. With 10 tracked and 4 rechecked per query, say, 10 / 4 = 2 gives three passes, which
  // cover 12.
  for (size_t i = 0; i <= w->casts().tracked() / StaticCasts::kRecheckedPerQuery; ++i)
    w->casts().raycast(farFrom, farTo, CastFor::Bodies);
  // The wall kept its fourfold scale through the move, so its near face is 1 m before z 20.
  EXPECT_NEAR(w->casts().raycast(farFrom, farTo, CastFor::Bodies)->distance, 19.0f, 1e-3f);
  w->destroy(&wall);
  // Asked before the next frame as well as after it: a destroyed wall must stop nothing at either
  // moment.
  EXPECT_FALSE(w->casts().raycast(farFrom, farTo, CastFor::Bodies));
  w->frame();
  EXPECT_FALSE(w->casts().raycast(farFrom, farTo, CastFor::Bodies));
}

// Here the distance to the box itself counts, corners included, unlike the sphere casts with their
// square grown box.
TEST_F(StaticCastsTest, OverlapIsExactAtEdgesAndCorners) {
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    CastFor castFor;
    const char* overlaps;
  };
  // The wall's near face is at 9.75, so a 0.5 m sphere at 9.3 is 0.45 away and overlaps, while one
  // at 9.2 is 0.55 away and does not. The last two ask as a camera, which adds the blockers but
  // neither triggers nor boxes with a body.
  const Case cases[] = {
      {"a point inside the wall", {0, 1, 10}, 0, CastFor::Bodies, "Wall"},
      {"a sphere touching its face", {0, 1, 9.3f}, 0.5f, CastFor::Bodies, "Wall"},
      {"a sphere clear of its face", {0, 1, 9.2f}, 0.5f, CastFor::Bodies, nullptr},
      // Off the top corner edge by 0.4 m on each of two axes: 0.57 m away.
      {"a sphere off its edge, within the grown box but clear of the edge", {0, 3.4f, 9.35f}, 0.5f, CastFor::Bodies,
       nullptr},
      {"a sphere in a camera blocker, for bodies", {-20, 1, 7}, 0.5f, CastFor::Bodies, nullptr},
      {"a sphere in a camera blocker, for a camera", {-20, 1, 7}, 0.5f, CastFor::Camera, "Crown"},
      {"a point inside the trigger", {0, 1, 5}, 0, CastFor::Camera, nullptr},
      {"a point inside the bus", {0, 1.5f, 3}, 0, CastFor::Camera, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = w->casts().overlapping(c.centre, c.radius, c.castFor);
    if (c.overlaps) {
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->name(), c.overlaps);
    } else {
      // The name is read only if the check fails, and then the pointer is not null.
      EXPECT_EQ(o, nullptr) << o->name();
    }
  }
}

}  // namespace
