// The driving physics (Box2D in the ground plane): trigger contacts for every
// kind of body, solid collisions with height, drag, teleports and kinematic
// bodies, on the headless world at its fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

class ContactCounter : public Behaviour {
 public:
  int enters = 0, exits = 0;
  std::string lastOther;
  void onTriggerEnter(BoxCollider& other) override {
    ++enters;
    lastOther = other.object().name();
  }
  void onTriggerExit(BoxCollider& other) override { ++exits; }
  // Solid contacts, apart from the trigger ones.
  int hits = 0, partings = 0;
  Collision lastHit;
  void onCollisionEnter(const Collision& hit) override {
    ++hits;
    lastHit = hit;
  }
  void onCollisionExit(Object&) override { ++partings; }
  static void bind(ClassBuilder<ContactCounter>&) {}
};
ENGINE_REGISTER_AS(ContactCounter, "PhysicsContactCounter")

enum class Kind { None, Dynamic, Kinematic };

struct PhysicsWorld : ::testing::Test {
  SceneWorld sw{{"Empty", "Other"}};
  World* w = nullptr;

  void SetUp() override {
    sw.scene("Empty", R"({"objects": []})");
    sw.scene("Other", R"({"objects": []})");
    w = &sw.start("Empty");
  }

  Object& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, Kind kind, float mass = 1000) {
    Object& o = w->createObject(name);
    o.setPosition(pos);
    if (kind != Kind::None) {
      Body& b = o.add<Body>();
      b.mass = mass;
      b.kinematic = kind == Kind::Kinematic;
    }
    BoxCollider& c = o.add<BoxCollider>();
    c.size = size;
    c.trigger = trigger;
    o.add<ContactCounter>();
    return o;
  }
  static ContactCounter& counter(Object& o) { return *o.get<ContactCounter>(); }
};

// A mover crossing a volume gives exactly one enter and one exit on both
// sides, whatever kind of body each has, as long as one has a body.
TEST_F(PhysicsWorld, CrossingAVolumeGivesOneEnterAndOneExitForEveryKindOfBody) {
  struct Case {
    Kind mover, volume;
    bool moverTrigger;
  };
  const Case cases[] = {
      {Kind::Dynamic, Kind::None, false},  {Kind::Kinematic, Kind::None, false},
      {Kind::Kinematic, Kind::Kinematic, false}, {Kind::Dynamic, Kind::Dynamic, false},
      {Kind::Kinematic, Kind::None, true},  // a trigger meeting a trigger counts too
      {Kind::None, Kind::Kinematic, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    float x = 100.0f * ++n;
    Object& mover = box("Mover" + std::to_string(n), {x, 1, 0}, {2, 2, 4}, c.moverTrigger, c.mover);
    Object& vol = box("Volume" + std::to_string(n), {x, 0.5f, 20}, {6, 1, 2}, true, c.volume);
    // Drive through by velocity (dynamic) or by pose writes (kinematic, static).
    for (int f = 0; f < 240; ++f) {
      Object& moving = c.mover == Kind::None ? vol : mover;
      if (Body* b = moving.get<Body>(); b && !b->kinematic) b->velocity = {0, 0, c.mover == Kind::None ? -10.0f : 10.0f};
      else moving.setPosition(moving.position() + Vec3{0, 0, c.mover == Kind::None ? -10.0f : 10.0f} / 60.0f);
      w->frame();
    }
    EXPECT_EQ(counter(mover).enters, 1);
    EXPECT_EQ(counter(mover).exits, 1);
    EXPECT_EQ(counter(vol).enters, 1);
    EXPECT_EQ(counter(vol).exits, 1);
    EXPECT_EQ(counter(mover).lastOther, vol.name());
    EXPECT_EQ(w->physics().contactCount(), 0u);
  }
}

TEST_F(PhysicsWorld, NoContactWithoutABodyOrWhenHeightsDoNotMeet) {
  Object& a = box("StaticA", {0, 0, 0}, {4, 4, 4}, false, Kind::None);
  Object& b = box("StaticB", {1, 0, 0}, {4, 4, 4}, true, Kind::None);
  // A gantry sign above the road: the bus passes under it.
  Object& bus = box("Bus", {20, 1.5f, 0}, {2.5f, 3, 11}, false, Kind::Kinematic);
  Object& sign = box("Sign", {20, 5, 0}, {6, 1, 1}, true, Kind::None);
  runSeconds(*w, 0.5);
  EXPECT_EQ(counter(a).enters + counter(b).enters, 0);
  EXPECT_EQ(counter(bus).enters + counter(sign).enters, 0);
  // Lowered to the bus's height it meets it.
  sign.setPosition({20, 2.5f, 0});
  runSeconds(*w, 0.1);
  EXPECT_EQ(counter(bus).enters, 1);
}

TEST_F(PhysicsWorld, DisablingOrDeactivatingEndsSilentlyAndReenablingBeginsAgain) {
  Object& bus = box("Bus", {0, 1, 0}, {2, 2, 4}, false, Kind::Dynamic);
  Object& stop = box("Stop", {0, 0.5f, 0}, {6, 1, 6}, true, Kind::None);
  runSeconds(*w, 0.1);
  ASSERT_EQ(counter(bus).enters, 1);
  stop.get<BoxCollider>()->setEnabled(false);
  runSeconds(*w, 0.1);
  EXPECT_FALSE(w->physics().inContact(bus, stop));
  EXPECT_EQ(counter(bus).exits, 0);
  stop.get<BoxCollider>()->setEnabled(true);
  runSeconds(*w, 0.1);
  EXPECT_EQ(counter(bus).enters, 2);
  bus.setActive(false);
  runSeconds(*w, 0.1);
  EXPECT_EQ(counter(stop).exits, 0);
  EXPECT_EQ(w->physics().contactCount(), 0u);
  bus.setActive(true);
  runSeconds(*w, 0.1);
  EXPECT_EQ(counter(stop).enters, 3);
  // Destroyed while in contact: silent, and nothing dangles.
  w->destroy(&bus);
  runSeconds(*w, 0.1);
  EXPECT_EQ(counter(stop).exits, 0);
  EXPECT_EQ(w->physics().contactCount(), 0u);
}

TEST_F(PhysicsWorld, TouchHoldsAContactThatAStepWouldEnd) {
  Object& bus = box("Bus", {0, 1, 0}, {2, 2, 4}, false, Kind::Dynamic);
  Object& stop = box("Stop", {0, 0.5f, 200}, {6, 1, 6}, true, Kind::None);
  EXPECT_EQ(w->physics().touch(*w, bus, stop), "");
  runSeconds(*w, 0.5);
  EXPECT_TRUE(w->physics().inContact(bus, stop));
  EXPECT_EQ(w->physics().leave(*w, bus, stop), "");
  EXPECT_EQ(counter(bus).enters, 1);
  EXPECT_EQ(counter(bus).exits, 1);
  EXPECT_NE(w->physics().leave(*w, bus, stop), "");
  Object& wall = box("Wall", {0, 1, 0}, {1, 1, 1}, false, Kind::None);
  EXPECT_NE(w->physics().touch(*w, wall, stop), "");  // neither has a body
}

TEST_F(PhysicsWorld, WallsStopABodyRoadSlabsUnderItDoNot) {
  // Road slab: top at y = 0, the bus's box from 0 to 3.
  box("Road", {0, -0.1f, 50}, {12, 0.2f, 200}, false, Kind::None);
  box("Wall", {0, 1.5f, 40}, {12, 3, 1}, false, Kind::None);
  Object& bus = box("Bus", {0, 1.5f, 0}, {2.5f, 3, 11}, false, Kind::Dynamic, 12000);
  Body& b = *bus.get<Body>();
  b.drag = 0.01f;
  for (int f = 0; f < 600; ++f) {
    b.addForce({0, 0, 40000});
    w->frame();
  }
  // Moved off its start over the road, and held at the wall (wall face at
  // 39.5, the bus's front 5.5 m ahead of its centre).
  EXPECT_GT(bus.position().z, 30.0f);
  EXPECT_LT(bus.position().z, 34.1f);
  EXPECT_NEAR(bus.position().x, 0.0f, 0.05f);
  EXPECT_NEAR(bus.position().y, 1.5f, 1e-4f);
}

// A solid contact is told once to both sides, however long they stay
// pressed together, with the closing speed along the normal as they met:
// all of it head-on, the part into the wall when grazing it.
TEST_F(PhysicsWorld, SolidContactIsToldOnceToBothSidesWithTheSpeedTheyMetAt) {
  struct Case {
    float speed, angle;  // degrees off the wall's normal: 0 head-on
  };
  const Case cases[] = {{3, 0}, {12, 0}, {12, 60}, {20, 75}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    float x = 200.0f * ++n;
    box("Road" + std::to_string(n), {x, -0.1f, 0}, {120, 0.2f, 60}, false, Kind::None);
    Object& wall = box("Wall" + std::to_string(n), {x, 1.5f, 12}, {120, 3, 1}, false, Kind::None);
    Object& cube = box("Cube" + std::to_string(n), {x, 1.5f, 0}, {2, 3, 2}, false, Kind::Dynamic, 1000);
    Body& b = *cube.get<Body>();
    const float a = c.angle * kDegToRad;
    b.velocity = Vec3{std::sin(a), 0, std::cos(a)} * c.speed;
    // It reaches the wall, then is pressed on against it for a while.
    for (int f = 0; f < 600 && !w->physics().inSolidContact(cube, wall); ++f) w->frame();
    for (int f = 0; f < 60; ++f) {
      b.addForce({0, 0, 20000});
      w->frame();
    }
    ContactCounter& mine = counter(cube);
    EXPECT_EQ(mine.hits, 1);
    EXPECT_EQ(counter(wall).hits, 1);
    EXPECT_EQ(mine.partings, 0);
    EXPECT_TRUE(w->physics().inSolidContact(cube, wall));
    EXPECT_EQ(mine.lastHit.other, &wall);
    EXPECT_EQ(mine.lastHit.otherBody, nullptr);  // a wall: static
    EXPECT_EQ(counter(wall).lastHit.other, &cube);
    EXPECT_EQ(counter(wall).lastHit.otherBody, &b);
    EXPECT_NEAR(mine.lastHit.impactSpeed, c.speed * std::cos(a), 0.05f * c.speed);
    EXPECT_NEAR(mine.lastHit.normal.z, -1.0f, 1e-3f);  // pushed back from the wall
    EXPECT_NEAR(counter(wall).lastHit.normal.z, 1.0f, 1e-3f);
    EXPECT_NEAR(mine.lastHit.point.z, 11.5f, 0.3f);  // the wall's face
    EXPECT_NEAR(mine.lastHit.point.y, 1.5f, 0.01f);  // the middle of the heights they share
    // Pulled away, they part once.
    for (int f = 0; f < 60; ++f) {
      b.velocity = {0, 0, -5};
      w->frame();
    }
    EXPECT_EQ(mine.partings, 1);
    EXPECT_EQ(counter(wall).partings, 1);
    EXPECT_FALSE(w->physics().inSolidContact(cube, wall));
    // The road under it, whose height it does not share, was never hit.
    EXPECT_EQ(mine.hits, 1);
  }
}

// A body bounces off a wall by its own share, only above a walking pace,
// and only as it meets it.
TEST_F(PhysicsWorld, ABodyBouncesByItsShareOnlyWhenItMeetsSomethingHardEnough) {
  struct Case {
    float bounce, speed;
    float backMin, backMax;  // speed away from the wall after the hit
  };
  const Case cases[] = {{0, 10, 0, 0.05f}, {0.15f, 10, 1.3f, 1.7f}, {0.5f, 6, 2.7f, 3.3f}, {0.5f, 0.8f, 0, 0.05f}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    float x = 200.0f * ++n;
    box("Wall" + std::to_string(n), {x, 1.5f, 12}, {60, 3, 1}, false, Kind::None);
    Object& cube = box("Cube" + std::to_string(n), {x, 1.5f, 0}, {2, 3, 2}, false, Kind::Dynamic, 1000);
    Body& b = *cube.get<Body>();
    b.bounce = c.bounce;
    b.velocity = {0, 0, c.speed};
    runSeconds(*w, 11.0 / c.speed + 0.3);
    EXPECT_EQ(counter(cube).hits, 1);
    EXPECT_GE(-b.velocity.z, c.backMin);
    EXPECT_LE(-b.velocity.z, c.backMax);
  }
}

TEST(PhysicsBarrier, ABarrierArmMovedByItsAnimatorBlocksUntilRaised) {
  // A toll barrier: an arm pivoting at the roadside post, raised by its animator.
  SceneWorld sw{{"Toll"}};
  sw.scene("Toll", R"({"objects": [
    {"name": "Post", "pos": [-3, 1, 20], "children": [
      {"name": "Arm", "components": [
        {"type": "BoxCollider", "center": [3, 0, 0], "size": [6, 0.3, 0.3]},
        {"type": "Animator", "param": "open", "onRotation": [0, 0, 85], "speed": 2}]}]},
    {"name": "Bus", "pos": [0, 0, 0], "components": [
      {"type": "Body", "mass": 12000},
      {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]}]}
  ]})");
  World& w = sw.start("Toll");
  Object& bus = *w.findByName("Bus");
  Body& b = *bus.get<Body>();
  auto drive = [&](double seconds) {
    for (long f = 0; f < std::lround(seconds * 60); ++f) {
      b.velocity = {0, 0, 5};
      w.frame();
    }
  };
  drive(6);
  EXPECT_NEAR(bus.position().z, 20 - 0.15f - 5.5f, 0.1f);  // held at the arm
  w.findByName("Arm")->get<Animator>()->setBool("open", true);
  drive(3);
  EXPECT_GT(bus.position().z, 27.0f);
}

TEST_F(PhysicsWorld, KinematicBodyIsNotPushedAndATeleportKeepsVelocity) {
  Object& car = box("Car", {0, 1, 20}, {2, 1.5f, 4.5f}, false, Kind::Kinematic);
  Object& bus = box("Bus", {0, 1.5f, 0}, {2.5f, 3, 11}, false, Kind::Dynamic, 12000);
  bus.get<Body>()->velocity = {0, 0, 8};
  runSeconds(*w, 3);
  EXPECT_EQ(car.position(), (Vec3{0, 1, 20}));
  EXPECT_LT(bus.position().z, 20 - 2.25f - 5.5f + 0.1f);
  EXPECT_NEAR(bus.get<Body>()->velocity.z, 0.0f, 0.5f);

  // A moving body written elsewhere goes on from there at its speed.
  Object& free = box("Free", {50, 1, 0}, {1, 1, 1}, false, Kind::Dynamic);
  free.get<Body>()->velocity = {0, 0, 5};
  runSeconds(*w, 0.5);
  free.setPosition({50, 1, 100});
  runSeconds(*w, 1);
  EXPECT_NEAR(free.position().z, 105.0f, 0.2f);
  EXPECT_NEAR(free.get<Body>()->velocity.z, 5.0f, 0.01f);
}

TEST_F(PhysicsWorld, DragTwelveStopsABusInAboutASecond) {
  Object& bus = box("Bus", {0, 1.5f, 0}, {2.5f, 3, 11}, false, Kind::Dynamic, 12000);
  Body& b = *bus.get<Body>();
  b.velocity = {0, 0, 12};
  b.drag = 12;
  runSeconds(*w, 1);
  EXPECT_LT(b.velocity.length(), 0.05f);
  EXPECT_LT(bus.position().z, 1.5f);
  b.drag = 0.01f;
  b.velocity = {0, 0, 12};
  runSeconds(*w, 1);
  EXPECT_GT(b.velocity.z, 11.8f);
}

TEST_F(PhysicsWorld, ColliderOnAChildMovesWithItsBodyAndTurnsWithIt) {
  Object& bus = w->createObject("Bus");
  bus.add<Body>().mass = 12000;
  bus.add<BoxCollider>().size = {2.5f, 3, 11};
  auto child = std::make_unique<Object>("Front");
  child->setLocalPosition({0, 1, 6});
  Object& front = bus.addChild(std::move(child));
  front.add<BoxCollider>().trigger = true;
  front.get<BoxCollider>()->size = {2, 2, 1};
  front.add<ContactCounter>();
  // A marker to the bus's right once it has turned a quarter to the right.
  Object& marker = box("Marker", {6.5f, 0.5f, 0}, {1, 1, 1}, false, Kind::None);
  Body& b = *bus.get<Body>();
  b.yawRate = 90;
  // Turn in place for one second: 90 degrees, nose pointing at +x.
  for (int f = 0; f < 60; ++f) {
    b.yawRate = 90;
    b.velocity = {};
    w->frame();
  }
  EXPECT_NEAR(bus.forward().x, 1.0f, 0.05f);
  EXPECT_EQ(counter(front).enters, 1);
  EXPECT_EQ(counter(front).lastOther, "Marker");
  EXPECT_EQ(counter(marker).enters, 1);
}

// Box2D stops the game on what it cannot compute. Whatever the game's own
// arithmetic makes of a body or a box, Box2D only ever gets numbers it can
// use: a body that is not a number in range is stopped or held where it
// was, a box is left out, and the log names the object; put right, it takes
// part again.
TEST_F(PhysicsWorld, BodiesAndBoxesThatAreNotNumbersInRangeNeverReachBox2D) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(Object&)> spoil;
    const char* logged;  // what the log says, or null when it passes without a word
  };
  const Case cases[] = {
      {"InfiniteMass", [&](Object& o) { o.get<Body>()->mass = inf; }, nullptr},
      {"NaNMass", [&](Object& o) { o.get<Body>()->mass = nan; }, nullptr},
      {"NaNDrag", [&](Object& o) { o.get<Body>()->drag = nan; }, nullptr},
      {"NaNVelocity", [&](Object& o) { o.get<Body>()->velocity = {nan, 0, 0}; }, "velocity"},
      {"HugeVelocity", [&](Object& o) { o.get<Body>()->velocity = {0, 0, 1e30f}; }, "velocity"},
      {"NaNTurn", [&](Object& o) { o.get<Body>()->yawRate = nan; }, "velocity"},
      {"InfiniteForce", [&](Object& o) { o.get<Body>()->addForce({inf, 0, 0}); }, "force"},
      {"FarAway", [&](Object& o) { o.setPosition({1e30f, 0, 0}); }, "position"},
      {"NaNPose", [&](Object& o) { o.setPosition({nan, 0, 0}); }, "position"},
      {"HugeBox", [&](Object& o) { o.get<BoxCollider>()->size = {1e30f, 1, 1}; }, "box"},
      {"NaNBox", [&](Object& o) { o.get<BoxCollider>()->center = {0, nan, 0}; }, "box"},
      {"ScaledUp",
       [&](Object& o) {
         o.setLocalScale({1e5f, 1, 1e5f});
         o.get<BoxCollider>()->size = {1e5f, 1, 1e5f};
         o.setPosition(o.position());  // a move: the physics looks at its scale again
       },
       "box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& o = box(c.name, {0, 1, 0}, {2, 2, 4}, false, Kind::Dynamic);
    runSeconds(*w, 0.1);
    w->log().take();
    c.spoil(o);
    runSeconds(*w, 1.5);  // a scale is looked at again within 64 steps
    const std::string log = testing_support::takeLog(*w);
    if (c.logged) {
      EXPECT_NE(log.find("physics: object '" + std::string(c.name) + "'"), std::string::npos) << log;
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_EQ(log.find('\n'), log.rfind('\n')) << "one line for each fault: " << log;
    } else {
      EXPECT_EQ(log, "");
    }
    EXPECT_LT(o.position().length(), 100.0f) << "put back where it was";
    // Put right, it takes part again: it drives into a volume and meets it.
    Body& b = *o.get<Body>();
    b.mass = 1000;
    b.drag = 0;
    b.yawRate = 0;
    b.velocity = {0, 0, 10};
    o.setLocalScale({1, 1, 1});
    o.setPosition({0, 1, 0});
    o.get<BoxCollider>()->center = {};
    o.get<BoxCollider>()->size = {2, 2, 4};
    Object& gate = box("Gate", {0, 0.5f, 10}, {6, 1, 1}, true, Kind::None);
    runSeconds(*w, 1.5);
    EXPECT_EQ(counter(o).enters, 1);
    EXPECT_EQ(w->log().take(), std::vector<std::string>{});
    w->destroy(&o);
    w->destroy(&gate);
    w->frame();
  }
  // A body first seen where it cannot be waits out of the physics.
  Object& lost = box("Lost", {nan, 1, 0}, {2, 2, 4}, false, Kind::Dynamic);
  runSeconds(*w, 0.2);
  auto lostLog = w->log().take();
  ASSERT_EQ(lostLog.size(), 1u);
  EXPECT_NE(lostLog[0].find("physics: object 'Lost' (Body): its position"), std::string::npos) << lostLog[0];
  lost.setPosition({0, 1, 0});
  lost.get<Body>()->velocity = {0, 0, 10};
  box("Gate", {0, 0.5f, 10}, {6, 1, 1}, true, Kind::None);
  runSeconds(*w, 1.5);
  EXPECT_EQ(counter(lost).enters, 1);
}

TEST_F(PhysicsWorld, SceneLoadLeavesNothingBehind) {
  Object& bus = box("Bus", {0, 1, 0}, {2, 2, 4}, false, Kind::Dynamic);
  box("Stop", {0, 0.5f, 0}, {6, 1, 6}, true, Kind::None);
  runSeconds(*w, 0.1);
  w->dontDestroyOnLoad(&bus);
  w->loadScene("Other");
  w->frame();
  w->frame();
  EXPECT_EQ(w->physics().contactCount(), 0u);
  // The persistent bus still simulates and meets new volumes.
  bus.get<Body>()->velocity = {0, 0, 10};
  box("Gate", {0, 0.5f, 10}, {6, 1, 1}, true, Kind::None);
  runSeconds(*w, 1.5);
  EXPECT_GT(bus.position().z, 12.0f);
  EXPECT_EQ(counter(bus).enters, 2);
}

}  // namespace
