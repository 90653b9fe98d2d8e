// Traffic on the driving physics: cars following lanes and loops, keeping
// their distance, stopping for red lights, held kinematic by the bus's
// handlers; pedestrians walking their path once enabled.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/VehicleController.h"
#include "sim/vehicle/WaypointFollower.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

// What the game's bus trigger components do with traffic: a "Car" that
// touches the bus is kinematic until it leaves.
class HoldsTraffic : public Behaviour {
 public:
  int touched = 0;
  void onTriggerEnter(BoxCollider& other) override {
    if (other.tag() == "Car" && other.attachedBody()) {
      other.attachedBody()->kinematic = true;
      ++touched;
    }
  }
  void onTriggerExit(BoxCollider& other) override {
    if (other.tag() == "Car" && other.attachedBody()) other.attachedBody()->kinematic = false;
  }
  static void bind(ClassBuilder<HoldsTraffic>&) {}
};
ENGINE_REGISTER_AS(HoldsTraffic, "TrafficTestHoldsTraffic")

struct Traffic : ::testing::Test {
  SceneWorld sw{{"Empty"}};
  World* w = nullptr;

  void SetUp() override {
    sw.scene("Empty", R"({"objects": []})");
    w = &sw.start("Empty");
  }

  Object& lane(std::initializer_list<Vec3> pts, bool loop) {
    Object& o = w->createObject("Lane");
    TrafficLane& l = o.add<TrafficLane>();
    l.points = Array<Vec3>(pts);
    l.loop = loop;
    return o;
  }
  Object& car(const std::string& name, Vec3 pos, float yaw, Object* ln) {
    Object& o = w->createObject(name);
    o.setTag("Car");
    o.setPosition(pos);
    o.setEulerAngles({0, yaw, 0});
    Body& b = o.add<Body>();
    b.mass = 1200;
    b.drag = 0.01f;
    o.add<BoxCollider>().size = {1.8f, 1.5f, 4.4f};
    o.add<CarMover>();
    TrafficCar& t = o.add<TrafficCar>();
    if (ln) t.lane = ObjectRef(ln);
    return o;
  }
  static float distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
    Vec3 d = p - (a + ab * t);
    d.y = 0;
    return d.length();
  }
};

TEST_F(Traffic, CarDrivesRoundALoopStayingOnItsLane) {
  std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 60}, {60, 0, 60}, {60, 0, 0}};
  Object& ln = lane({pts[0], pts[1], pts[2], pts[3]}, true);
  Object& c = car("Car", {0, 0.8f, 5}, 0, &ln);
  TrafficCar& t = *c.get<TrafficCar>();
  std::set<int> visited;
  float worst = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    w->frame();
    visited.insert(t.nextPoint());
    float best = 1e9f;
    for (size_t i = 0; i < pts.size(); ++i)
      best = std::min(best, distanceToSegment(c.position(), pts[i], pts[(i + 1) % pts.size()]));
    worst = std::max(worst, best);
  }
  EXPECT_EQ(visited.size(), 4u);
  EXPECT_LT(worst, 6.0f);  // corners are cut a little, never left far
  EXPECT_GT(c.get<CarMover>()->speed(), 3.0f);
}

TEST_F(Traffic, CarsKeepTheirDistanceToACarAndToABusStoppedAhead) {
  Object& ln = lane({{0, 0, 0}, {0, 0, 400}}, false);
  Object& bus = w->createObject("Bus");
  bus.setPosition({0, 1.5f, 120});
  bus.add<Body>().drag = 12;  // held at a stop
  bus.add<BoxCollider>().size = {2.5f, 3, 11};
  bus.add<VehicleController>().player = false;
  Object& first = car("First", {0, 0.8f, 40}, 0, &ln);
  Object& second = car("Second", {0, 0.8f, 20}, 0, &ln);
  runSeconds(*w, 40);
  float busRear = 120 - 5.5f, firstFront = first.position().z + 2.2f;
  EXPECT_GT(busRear - firstFront, 2.0f);
  EXPECT_LT(busRear - firstFront, 8.0f);
  float gap = (first.position().z - 2.2f) - (second.position().z + 2.2f);
  EXPECT_GT(gap, 2.0f);
  EXPECT_LT(gap, 8.0f);
  EXPECT_STREQ(first.get<TrafficCar>()->waitingFor(), "car");
  EXPECT_NEAR(first.get<CarMover>()->speed(), 0.0f, 0.05f);
  EXPECT_EQ(w->physics().contactCount(), 0u);
  // The bus drives away: the queue follows.
  bus.setPosition({50, 1.5f, 120});
  runSeconds(*w, 10);
  EXPECT_GT(first.position().z, 130.0f);
  EXPECT_GT(second.position().z, 120.0f);
}

TEST_F(Traffic, CarStopsBeforeARedLightAndGoesOnGreen) {
  Object& ln = lane({{0, 0, 0}, {0, 0, 300}}, false);
  Object& lightObj = w->createObject("Light");
  lightObj.setPosition({4, 0, 80});
  TrafficLight& light = lightObj.add<TrafficLight>();
  light.cycle = false;
  light.stopLine = {-4, 0, 0};
  Object& lamp = w->createObject("RedLamp");
  light.redLamp = ObjectRef(&lamp);
  Object& c = car("Car", {0, 0.8f, 10}, 0, &ln);
  // A light facing the other way does not stop it.
  Object& other = w->createObject("Oncoming");
  other.setPosition({-4, 0, 60});
  other.setEulerAngles({0, 180, 0});
  other.add<TrafficLight>().cycle = false;
  other.get<TrafficLight>()->red = true;
  w->frame();
  w->callOperation(light, "SetRed", OpArg{});
  runSeconds(*w, 20);
  EXPECT_TRUE(lamp.activeSelf());
  float front = c.position().z + 2.2f;
  EXPECT_LT(front, 80.0f);
  EXPECT_GT(front, 74.0f);
  EXPECT_STREQ(c.get<TrafficCar>()->waitingFor(), "light");
  light.SetGreen();
  runSeconds(*w, 6);
  EXPECT_FALSE(lamp.activeSelf());
  EXPECT_GT(c.position().z, 90.0f);

  // A cycling light switches by itself.
  TrafficLight& cyc = w->createObject("Cycling").add<TrafficLight>();
  cyc.greenSeconds = 2;
  cyc.redSeconds = 1;
  w->frame();
  EXPECT_FALSE(cyc.isRed());
  runSeconds(*w, 2.2);
  EXPECT_TRUE(cyc.isRed());
  runSeconds(*w, 1);
  EXPECT_FALSE(cyc.isRed());
}

TEST_F(Traffic, CarTouchingTheBusIsHeldKinematicAndDrivesOnAfter) {
  Object& ln = lane({{0, 0, 0}, {0, 0, 300}}, false);
  TrafficLight& light = w->createObject("Light").add<TrafficLight>();
  light.object().setPosition({0, 0, 60});
  light.cycle = false;
  light.red = true;
  Object& c = car("Car", {0, 0.8f, 30}, 0, &ln);
  // The bus comes up behind the waiting car; its trigger reaches ahead of it.
  Object& bus = w->createObject("Bus");
  bus.setPosition({0, 1.5f, 20});
  Body& bb = bus.add<Body>();
  bb.drag = 0.01f;
  bb.mass = 12000;
  bus.add<BoxCollider>().size = {2.5f, 3, 11};
  BoxCollider& trig = bus.add<BoxCollider>();
  trig.size = {3, 3, 13};
  trig.trigger = true;
  HoldsTraffic& h = bus.add<HoldsTraffic>();
  runSeconds(*w, 8);  // the car waits at the light
  Vec3 waiting = c.position();
  bool wasHeld = false;
  for (int f = 0; f < 60 * 12 && !wasHeld; ++f) {
    bb.velocity = {0, 0, 4};
    w->frame();
    wasHeld = c.get<Body>()->kinematic;
  }
  ASSERT_TRUE(wasHeld);
  // Rammed while held: the bus does not push it.
  for (int f = 0; f < 120; ++f) {
    bb.velocity = {0, 0, 4};
    w->frame();
  }
  EXPECT_EQ(c.position(), waiting);
  // The bus backs off: the car is released and goes on at green.
  for (int f = 0; f < 120; ++f) {
    bb.velocity = {0, 0, -4};
    w->frame();
  }
  bb.velocity = {};
  EXPECT_FALSE(c.get<Body>()->kinematic);
  EXPECT_EQ(h.touched, 1);
  light.SetGreen();
  runSeconds(*w, 8);
  EXPECT_GT(c.position().z, 90.0f);
  EXPECT_NEAR(c.position().x, 0.0f, 0.5f);
}

TEST(Pedestrian, WalksItsPathOnceEnabledWithTheWalkingBool) {
  SceneWorld sw{{"P"}};
  sw.scene("P", R"({"objects": [
    {"name": "Man", "pos": [0, 0, 0], "components": [
      {"type": "Animator", "parameters": ["walk"]},
      {"type": "WaypointFollower", "enabled": false, "points": [[0, 0, 4], [4, 0, 4]], "speed": 2}]}]})");
  World& w = sw.start("P");
  Object& man = *w.findByName("Man");
  auto& wf = *man.get<WaypointFollower>();
  auto& anim = *man.get<Animator>();
  runSeconds(w, 1);
  EXPECT_EQ(man.position(), (Vec3{0, 0, 0}));
  anim.setBool("walk", true);
  wf.setEnabled(true);
  runSeconds(w, 1);
  EXPECT_NEAR(man.position().z, 2.0f, 0.05f);
  EXPECT_TRUE(anim.getBool("walk"));
  runSeconds(w, 4);
  EXPECT_TRUE(wf.arrived());
  EXPECT_NEAR(man.position().x, 4.0f, 1e-3f);
  EXPECT_FALSE(anim.getBool("walk"));
}

}  // namespace
