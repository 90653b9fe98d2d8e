// Traffic in the Mode 1 levels: with the traffic setting on, the level's cars
// drive their loops while the autopilot takes the bus through the level.
// Every car keeps to its lane and gets well along it, and the bus completes
// the level without touching a car: the loops keep out of its way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/physics/Body.h"
#include "modes/RouteDriving.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/vehicle/RouteDriver.h"
#include "modes/mode1/Mode1World.h"

using namespace engine;
using mode1_test::Mode1World;

namespace {

float distanceToLoop(Vec3 p, const std::vector<Vec3>& pts) {
  float best = 1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
    Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    float t = std::clamp(dot(ap, ab) / std::max(1e-6f, dot(ab, ab)), 0.0f, 1.0f);
    Vec3 d = ap - ab * t;
    best = std::min(best, d.length());
  }
  return best;
}

struct Track {
  Object* car;
  std::vector<Vec3> lane;
  Vec3 last;
  float travelled = 0, worstOff = 0;
  int heldFrames = 0;
};

class Mode1Traffic : public ::testing::TestWithParam<int> {};

TEST_P(Mode1Traffic, CarsDriveTheirLoopsAndTheBusCompletesTheLevelWithoutTouchingOne) {
  const int level = GetParam();
  Mode1World m(level % 3, level);
  ASSERT_TRUE(m.ok());
  m.w().store().setInt("Traffic_OK", 6);
  RouteDriver ap(m.w());
  ap.pressWhenShown = game::routeDriverPresses();
  ap.attach();
  m.run(7.5);
  Object& set = *m.gp().traffic[level];
  ASSERT_TRUE(set.activeInHierarchy());
  std::vector<Track> cars;
  for (int k = 0; k < set.childCount(); ++k) {
    Object& c = set.child(k);
    auto* t = c.get<TrafficCar>();
    ASSERT_NE(t, nullptr) << c.name();
    EXPECT_EQ(c.tag(), "Car");
    ASSERT_NE(c.get<Body>(), nullptr);
    cars.push_back({&c, t->lane->need<TrafficLane>().points.items(), c.position()});
  }
  ASSERT_GE(cars.size(), 6u);
  const std::string key = "UnlockLevel" + std::to_string(level);
  double busBlocked = 0;
  while (m.w().store().getInt(key) != 1 && m.w().time() < 400) {
    m.w().frame();
    for (Track& t : cars) {
      Vec3 p = t.car->position();
      t.travelled += Vec3{p.x - t.last.x, 0, p.z - t.last.z}.length();
      t.last = p;
      t.worstOff = std::max(t.worstOff, distanceToLoop(p, t.lane));
      if (t.car->get<Body>()->kinematic) ++t.heldFrames;
    }
    if (ap.state() == "stuck") busBlocked += m.w().deltaTime();
  }
  EXPECT_EQ(m.w().store().getInt(key), 1) << "autopilot " << ap.state() << " at point " << ap.nextPoint();
  const bool trace = std::getenv("BUSGAME_TRAFFIC_TRACE") != nullptr;
  for (const Track& t : cars) {
    SCOPED_TRACE(t.car->name());
    if (trace)
      std::printf("%s travelled %.0f m, off its lane %.1f m at most, held %d frames, waiting for '%s'\n",
                  t.car->name().c_str(), t.travelled, t.worstOff, t.heldFrames,
                  t.car->get<TrafficCar>()->waitingFor());
    EXPECT_LT(t.worstOff, 3.0f);
    EXPECT_GT(t.travelled, 250.0f);
    EXPECT_EQ(t.heldFrames, 0);
  }
  EXPECT_EQ(busBlocked, 0.0);
  EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  ap.detach();
}

INSTANTIATE_TEST_SUITE_P(Levels, Mode1Traffic, ::testing::Range(0, 4));

// A car that does run into the bus (the bus reversing onto it, say) meets its
// trigger through the physics: kinematic while they touch, driving on after.
TEST(Mode1TrafficContact, ACarTouchingTheBusIsHeldUntilItLeaves) {
  Mode1World m(0, 0);
  ASSERT_TRUE(m.ok());
  m.w().store().setInt("Traffic_OK", 6);
  m.run(7.5);
  Object& bus = m.bus();
  Object* car = nullptr;
  for (int k = 0; k < m.gp().traffic[0]->childCount() && !car; ++k) {
    Object& c = m.gp().traffic[0]->child(k);
    Vec3 d = c.position() - bus.position();
    if (d.z < 0 && std::abs(d.x) < 1 && c.get<TrafficCar>()) car = &c;  // behind the bus in its lane
  }
  ASSERT_NE(car, nullptr);
  Vec3 rear = bus.position() - bus.forward() * 7.9f;  // bumpers 0.1 m apart, inside the bus's trigger
  car->setPosition({rear.x, car->position().y, rear.z});
  car->setRotation(bus.rotation());
  m.run(0.1);
  EXPECT_TRUE(car->need<Body>().kinematic);
  EXPECT_STREQ(car->need<TrafficCar>().waitingFor(), "car");
  // The bus drives off: the contact ends and the car follows.
  bus.setPosition(bus.position() + bus.forward() * 40.0f);
  m.run(0.1);
  EXPECT_FALSE(car->need<Body>().kinematic);
  Vec3 from = car->position();
  m.run(3);
  EXPECT_GT((car->position() - from).length(), 5.0f);
  EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
}

}  // namespace
