// Traffic on the driving physics: cars following lanes and loops, keeping
// their distance, stopping for red lights, held kinematic by the bus's
// handlers, stopping short of anything solid in their way and never locked
// up behind a bus left standing; pedestrians walking their path once
// enabled, waiting for the bus.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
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
  // An empty world again, for the next case of a table.
  void fresh() {
    w = nullptr;
    sw.world.reset();
    SetUp();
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
  // A bus as the levels have them: a solid box, a trigger a little larger
  // that holds the traffic it touches, standing where it is put (held by the
  // game at a stop, or only not driven).
  Object& bus(Vec3 pos, float yaw, bool held) {
    Object& o = w->createObject("Bus");
    o.setPosition(pos);
    o.setEulerAngles({0, yaw, 0});
    Body& b = o.add<Body>();
    b.mass = 12000;
    b.drag = held ? 12 : 0.01f;
    BoxCollider& solid = o.add<BoxCollider>();
    solid.size = {kBusWidth, 3, kBusLength};
    solid.center = {0, 1.5f, 0};
    BoxCollider& trig = o.add<BoxCollider>();
    trig.size = {kBusWidth + 0.2f, 3.2f, kBusLength + 0.4f};
    trig.center = {0, 1.6f, 0};
    trig.trigger = true;
    o.add<VehicleController>().player = false;
    o.add<HoldsTraffic>();
    return o;
  }
  // A long loop whose first leg runs north (+z) up x = 0.
  Object& longLoop() { return lane({{0, 0, -100}, {0, 0, 400}, {60, 0, 400}, {60, 0, -100}}, true); }
  static constexpr float kBusWidth = 2.5f, kBusLength = 11;
  static constexpr float kCarHalfLength = 2.2f;  // the fixture's cars: 4.4 m long

  // Whether a fixture's car reaches into a box standing square to the axes
  // (centre and half extents on the ground), by the bounds of the car's
  // corners: a little more than the car itself, never less.
  static bool reaches(const Object& car, Vec3 centre, float halfX, float halfZ) {
    Vec3 f = car.forward();
    float hx = std::abs(f.z) * 0.9f + std::abs(f.x) * kCarHalfLength;
    float hz = std::abs(f.x) * 0.9f + std::abs(f.z) * kCarHalfLength;
    Vec3 p = car.position();
    return std::abs(p.x - centre.x) < hx + halfX && std::abs(p.z - centre.z) < hz + halfZ;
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

// A bus left standing across the road (the player stopped there, or got
// stuck; not held by the game): the cars that come up to it stop short of it
// and never touch it, and each has gone from there within 15 s of stopping
// in the 30 m before the bus. A lone car with room behind it backs off first; each
// comes back on its lane out of sight: beyond 80 m of the bus and, with no
// camera drawing, behind it, or outside the view of the camera that draws.
// From there it drives on. The bus stands where it was throughout.
TEST_F(Traffic, ABusStandingAcrossTheLaneHoldsNoCarUpForLong) {
  struct Case {
    const char* what;
    float busX;   // its middle, off the lane's line
    int cars;     // in a queue, 12 m apart, the first 30 m before the bus
    bool camera;  // one draws, looking up the lane from behind the cars
  } cases[] = {
      {"a lone car, the bus's middle beside its lane, beyond what it watches of it", 3.5f, 1, false},
      {"a lone car, the bus across the middle of its lane, a camera drawing", 0, 1, true},
      {"a queue of three, a camera drawing", 2, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Object& ln = longLoop();
    const Vec3 at{c.busX, 0, 150};
    Object& b = bus(at, 90, false);
    Object* eye = nullptr;
    if (c.camera) {
      eye = &w->createObject("Camera");
      eye->setPosition({0, 3, 60});
      eye->add<Camera>();
    }
    struct Track {
      Object* car;
      double stopped = -1, cameBack = -1;
      float stoppedZ = 0, backedOff = 0, fastest = 0;
      Vec3 backAt{};
      int held = 0;
    };
    std::vector<Track> cars;
    for (int k = 0; k < c.cars; ++k) cars.push_back({&car("Car" + std::to_string(k), {0, 0.8f, 120.0f - 12 * k}, 0, &ln)});
    bool touched = false;
    for (int f = 0; f < 60 * 40; ++f) {
      w->frame();
      const double t = w->time();
      for (Track& tr : cars) {
        const Object& o = *tr.car;
        const TrafficCar& tc = *o.get<TrafficCar>();
        const float v = o.get<CarMover>()->speed();
        const bool before = std::abs(o.position().x) < 3 && o.position().z > at.z - 30 && o.position().z < at.z;
        if (tr.cameBack < 0) touched = touched || reaches(o, at, kBusLength / 2, kBusWidth / 2);
        tr.held += o.get<Body>()->kinematic;
        if (tr.stopped < 0 && before && std::abs(v) < 0.05f) {
          tr.stopped = t;
          tr.stoppedZ = o.position().z;
        }
        if (tr.stopped >= 0 && tr.cameBack < 0) tr.backedOff = std::max(tr.backedOff, tr.stoppedZ - o.position().z);
        if (tr.cameBack < 0 && tc.comebacks() > 0) {
          tr.cameBack = t;
          tr.backAt = o.position();
        }
        if (tr.cameBack >= 0) tr.fastest = std::max(tr.fastest, v);
      }
    }
    EXPECT_FALSE(touched) << "a car ran into the bus";
    EXPECT_LT((b.position() - at).length(), 0.01f) << "the bus was moved";
    for (const Track& tr : cars) {
      SCOPED_TRACE(tr.car->name());
      ASSERT_GE(tr.stopped, 0.0) << "it never stopped before the bus";
      ASSERT_GE(tr.cameBack, 0.0) << "it is still there";
      EXPECT_LE(tr.cameBack - tr.stopped, 15.0);
      EXPECT_EQ(tr.held, 0) << "it was caught by the bus's trigger";
      Vec3 away = tr.backAt - at;
      away.y = 0;
      EXPECT_GT(away.length(), TrafficCar::kOutOfSight);
      if (eye) {
        Vec3 seen = (tr.backAt - eye->position()).normalized();
        EXPECT_LT(dot(seen, eye->forward()), std::cos(30 * kDegToRad)) << "it came back in the camera's view";
      } else {
        EXPECT_LT(dot(away, b.forward()), 0.0f) << "it came back ahead of the bus";
      }
      const auto& loop = ln.get<TrafficLane>()->points.items();
      float off = 1e9f;
      for (size_t i = 0; i < loop.size(); ++i)
        off = std::min(off, distanceToSegment(tr.backAt, loop[i], loop[(i + 1) % loop.size()]));
      EXPECT_LT(off, 0.5f) << "not on its lane";
      EXPECT_GT(tr.fastest, 5.0f) << "it did not drive on from there";
    }
    if (c.cars == 1) {
      EXPECT_GT(cars[0].backedOff, 2.0f) << "it did not back off first";
    }
  }
}

// A queue behind a bus that stopped for a moment drives on as soon as the
// bus does: no car waits out its patience, backs off or goes.
TEST_F(Traffic, AQueueBehindAStoppedBusDrivesOnAsSoonAsTheBusDoes) {
  struct Case {
    const char* what;
    float busX, busYaw;
  } cases[] = {
      {"the bus in the lane, facing its way", 0, 0},
      {"the bus across the lane", 2, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    Object& ln = longLoop();
    Object& b = bus({c.busX, 0, 90}, c.busYaw, false);
    std::vector<Object*> cars;
    // Close to where they will stand: the bus's middle, its half length, the
    // gap and a car length apart.
    for (int k = 0; k < 3; ++k) cars.push_back(&car("Car" + std::to_string(k), {0, 0.8f, 77.5f - 9 * k}, 0, &ln));
    runSeconds(*w, 3);
    std::vector<Vec3> waited;
    for (Object* o : cars) {
      EXPECT_NEAR(o->get<CarMover>()->speed(), 0.0f, 0.3f) << o->name() << " is not queueing";
      EXPECT_STREQ(o->get<TrafficCar>()->waitingFor(), "car") << o->name();
      waited.push_back(o->position());
    }
    b.get<VehicleController>()->setInputs(1, 0, 0);
    bool fine = true;
    for (int f = 0; f < 60 * 6; ++f) {
      w->frame();
      for (Object* o : cars) fine = fine && o->get<TrafficCar>()->clearing() == TrafficCar::Clearing::No;
    }
    EXPECT_TRUE(fine) << "a car set about clearing its way";
    for (size_t k = 0; k < cars.size(); ++k) {
      EXPECT_GT(cars[k]->position().z - waited[k].z, 5.0f) << cars[k]->name() << " did not follow";
      EXPECT_GT(cars[k]->get<CarMover>()->speed(), 1.0f) << cars[k]->name() << " is not driving";
      EXPECT_EQ(cars[k]->get<TrafficCar>()->comebacks(), 0);
    }
  }
}

// A wall put up across its lane as it drives: it stops short (its front
// never past the wall's face) and stands before it as before an obstacle;
// a wall never moves, so within 15 s it has backed off and come back on its
// lane (with no bus about, anywhere on it will do), driving on from there.
TEST_F(Traffic, ACarNeverDrivesIntoAWallAcrossItsLaneAndThenClearsIt) {
  Object& ln = longLoop();
  Object& c = car("Car", {0, 0.8f, 0}, 0, &ln);
  runSeconds(*w, 1);
  Object& wall = w->createObject("Wall");
  wall.setPosition({0, 1.5f, 60});
  wall.add<BoxCollider>().size = {12, 3, 0.5f};
  const TrafficCar& t = *c.get<TrafficCar>();
  bool through = false, sawIt = false;
  double stopped = -1, cameBack = -1;
  float fastest = 0;
  for (int f = 0; f < 60 * 30; ++f) {
    w->frame();
    if (t.comebacks() == 0) {
      through = through || reaches(c, wall.position(), 6, 0.25f) || c.position().z > 60;
      sawIt = sawIt || std::string(t.waitingFor()) == "obstacle";
      if (stopped < 0 && std::abs(c.get<CarMover>()->speed()) < 0.05f) stopped = w->time();
    } else {
      if (cameBack < 0) cameBack = w->time();
      fastest = std::max(fastest, c.get<CarMover>()->speed());
    }
  }
  EXPECT_FALSE(through) << "it drove into the wall";
  EXPECT_TRUE(sawIt);
  ASSERT_GE(stopped, 0.0);
  ASSERT_GE(cameBack, 0.0) << "it never cleared its way";
  EXPECT_LE(cameBack - stopped, 15.0);
  EXPECT_GT(fastest, 5.0f);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

// A bus the game holds at its stop keeps its queue, as traffic waits behind
// a bus at a stop; held there for good, no longer than a minute.
TEST_F(Traffic, ABusHeldForGoodAtItsStopKeepsItsQueueAMinuteAtMost) {
  Object& ln = longLoop();
  bus({0, 0, 90}, 0, true);
  Object& first = car("First", {0, 0.8f, 70}, 0, &ln);
  Object& second = car("Second", {0, 0.8f, 58}, 0, &ln);
  runSeconds(*w, 50);
  for (Object* o : {&first, &second}) {
    EXPECT_EQ(o->get<TrafficCar>()->clearing(), TrafficCar::Clearing::No) << o->name();
    EXPECT_GT(o->get<TrafficCar>()->standingFor(), 40.0) << o->name();
  }
  runSeconds(*w, TrafficCar::kStopPatience - 50 + 15);
  for (Object* o : {&first, &second}) EXPECT_EQ(o->get<TrafficCar>()->comebacks(), 1) << o->name();
}

// Waiting at a red light is not being held up: a car before a light that
// stays red for two minutes, and the car queued behind it, wait there all
// along; neither backs off nor goes, and their wait is not standing still
// for nothing. At green they drive on.
TEST_F(Traffic, CarsWaitingForARedLightAreNeverMovedOn) {
  Object& ln = longLoop();
  Object& lightObj = w->createObject("Light");
  lightObj.setPosition({0, 0, 80});
  TrafficLight& light = lightObj.add<TrafficLight>();
  light.cycle = false;
  light.red = true;
  Object& first = car("First", {0, 0.8f, 40}, 0, &ln);
  Object& second = car("Second", {0, 0.8f, 25}, 0, &ln);
  runSeconds(*w, 10);
  std::vector<Vec3> waiting{first.position(), second.position()};
  bool fine = true;
  for (int f = 0; f < 60 * 120; ++f) {
    w->frame();
    for (Object* o : {&first, &second}) {
      const TrafficCar& t = *o->get<TrafficCar>();
      fine = fine && t.clearing() == TrafficCar::Clearing::No && t.waitsForLight() && t.standingFor() == 0;
    }
  }
  EXPECT_TRUE(fine);
  EXPECT_STREQ(first.get<TrafficCar>()->waitingFor(), "light");
  for (int k = 0; k < 2; ++k) {
    Object& o = k == 0 ? first : second;
    EXPECT_LT((o.position() - waiting[size_t(k)]).length(), 0.05f) << o.name();
    EXPECT_EQ(o.get<TrafficCar>()->comebacks(), 0) << o.name();
  }
  light.SetGreen();
  runSeconds(*w, 6);
  EXPECT_GT(first.position().z, 90.0f);
  EXPECT_GT(second.position().z, 75.0f);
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

// A pedestrian crossing the road waits while a bus stands in the next metres
// of its path (it never walks into the bus), or is about to be there (it
// does not step out in front of a bus that comes), standing still meanwhile,
// and walks on once the bus has gone by. A bus beside its path, or one it is
// already in front of, does not stop it.
TEST(Pedestrian, WaitsWhileTheBusIsInItsPath) {
  struct Case {
    const char* what;
    float startX;   // it walks along z = 0 from here to x = 8
    float busZ;     // the bus stands or drives along x = 0 from here
    float busSpeed;  // up the road (+z)
    bool waits;
  } cases[] = {
      {"the bus standing across its path", -8, 0, 0, true},
      {"the bus coming up the road", -3, -25, 8, true},
      {"the bus standing beside its path", -8, 8, 0, false},
      {"the bus far down the road", -3, -60, 8, false},
  };
  const float busHalfX = 1.25f, busHalfZ = 5.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneWorld sw{{"P"}};
    sw.scene("P", R"({"objects": [
      {"name": "Man", "pos": [)" + std::to_string(c.startX) + R"(, 0, 0], "components": [
        {"type": "Animator", "parameters": ["walk"]},
        {"type": "WaypointFollower", "points": [[8, 0, 0]], "speed": 1.6}]}]})");
    World& w = sw.start("P");
    Object& man = *w.findByName("Man");
    const WaypointFollower& wf = *man.get<WaypointFollower>();
    const Animator& anim = *man.get<Animator>();
    Object& bus = w.createObject("Bus");
    bus.setPosition({0, 0, c.busZ});
    Body& body = bus.add<Body>();
    body.mass = 12000;
    body.drag = 0.01f;
    body.velocity = {0, 0, c.busSpeed};
    BoxCollider& box = bus.add<BoxCollider>();
    box.size = {2 * busHalfX, 3, 2 * busHalfZ};
    box.center = {0, 1.5f, 0};
    bus.add<VehicleController>().player = false;
    bus.get<VehicleController>()->setInputs(0, 0, 0);
    bool waited = false, walkedWhileWaiting = false, into = false;
    double arrived = -1;
    for (int f = 0; f < 60 * 30 && arrived < 0; ++f) {
      if (c.busSpeed == 0 && f == 60 * 8) bus.setPosition({40, 0, c.busZ});  // the bus drives off
      w.frame();
      Vec3 p = man.position() - bus.position();
      into = into || (std::abs(p.x) < busHalfX && std::abs(p.z) < busHalfZ);
      if (wf.waitingForBus()) {
        waited = true;
        walkedWhileWaiting = walkedWhileWaiting || anim.getBool("walk");
      }
      if (wf.arrived()) arrived = w.time();
    }
    EXPECT_FALSE(into) << "it walked into the bus";
    EXPECT_EQ(waited, c.waits);
    EXPECT_FALSE(walkedWhileWaiting) << "its walking showed while it stood";
    ASSERT_GE(arrived, 0.0) << "it never got across";
    const double walking = (8 - c.startX) / 1.6;
    if (!c.waits) {
      EXPECT_NEAR(arrived, walking, 0.1);
    }
  }
}

}  // namespace
