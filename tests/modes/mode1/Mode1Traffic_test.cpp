// Traffic in the Mode 1 levels: with the traffic setting on, the level's cars
// drive their loops while the autopilot takes the bus through the level.
// Every car keeps to its lane and gets well along it, and the bus completes
// the level without touching a car: the loops keep out of its way. A bus
// left standing across the road holds no car up for long.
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

INSTANTIATE_TEST_SUITE_P(Levels, Mode1Traffic, ::testing::Range(0, mode1_test::mode1Levels()));

// A car that does run into the bus (the bus reversing onto it, say) meets its
// trigger through the physics: kinematic while they touch, driving on after.
TEST(Mode1TrafficContact, ACarTouchingTheBusIsHeldUntilItLeaves) {
  Mode1World m(0, 0);
  ASSERT_TRUE(m.ok());
  m.w().store().setInt("Traffic_OK", 6);
  m.run(7.5);
  Object& bus = m.bus();
  // The bus backs onto a car of the level on its loop: it stands on the car's
  // lane just before it, facing its way, bumpers 0.1 m apart (inside the
  // bus's trigger).
  ASSERT_GT(m.gp().traffic[0]->childCount(), 0);
  Object* car = &m.gp().traffic[0]->child(0);
  ASSERT_NE(car->get<TrafficCar>(), nullptr);
  Vec3 front = car->position() + car->forward() * 7.9f;
  bus.setPosition({front.x, bus.position().y, front.z});
  bus.setRotation(car->rotation());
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

// The bus left standing across the main road of a level, the traffic on
// (the player stuck there, or gone): the cars that come up to it from either
// side stop short of it, never reaching into it, and none stands before it
// for more than 15 s; those that go come back elsewhere on their lanes. The
// bus stays where it was put all along.
TEST(Mode1TrafficContact, ABusStandingAcrossTheRoadHoldsNoCarUpForLong) {
  Mode1World m(0, 0);
  ASSERT_TRUE(m.ok());
  m.w().store().setInt("Traffic_OK", 6);
  m.run(7.5);
  Object& set = *m.gp().traffic[0];
  ASSERT_TRUE(set.activeInHierarchy());
  Object& bus = m.bus();
  // Across both lanes, a little way before the nearest car coming down the road.
  Object* coming = nullptr;
  for (int k = 0; k < set.childCount(); ++k) {
    Object& c = set.child(k);
    if (c.forward().z < -0.9f && c.position().z > bus.position().z + 60 &&
        (!coming || c.position().z < coming->position().z))
      coming = &c;
  }
  ASSERT_NE(coming, nullptr);
  const Vec3 at{0, bus.position().y, coming->position().z - 35};
  bus.setPosition(at);
  bus.setEulerAngles({0, 90, 0});
  const float halfX = 5.5f, halfZ = 1.25f;  // the bus across the road (11 m by 2.5 m)
  struct Track {
    Object* car;
    double standing = 0, longest = 0;
    bool stoppedThere = false, reached = false;
  };
  std::vector<Track> cars;
  for (int k = 0; k < set.childCount(); ++k) cars.push_back({&set.child(k)});
  for (int f = 0; f < 60 * 45; ++f) {
    m.w().frame();
    for (Track& t : cars) {
      const Object& c = *t.car;
      const Vec3 p = c.position(), fwd = c.forward();
      const bool before = std::abs(p.x) < 6 && std::abs(p.z - at.z) < 30;
      const bool still = std::abs(dot(c.get<Body>()->velocity, fwd)) < 0.3f;
      t.standing = before && still ? t.standing + m.w().deltaTime() : 0.0;
      t.longest = std::max(t.longest, t.standing);
      t.stoppedThere = t.stoppedThere || t.standing > 1;
      // The car's corners' bounds against the bus's box.
      float hx = std::abs(fwd.z) * 0.9f + std::abs(fwd.x) * 2.1f, hz = std::abs(fwd.x) * 0.9f + std::abs(fwd.z) * 2.1f;
      t.reached = t.reached || (std::abs(p.x - at.x) < hx + halfX && std::abs(p.z - at.z) < hz + halfZ);
    }
  }
  int stopped = 0, cameBack = 0;
  for (const Track& t : cars) {
    SCOPED_TRACE(t.car->name());
    EXPECT_FALSE(t.reached) << "it ran into the bus";
    EXPECT_LE(t.longest, 15.0) << "it stood before the bus";
    stopped += t.stoppedThere;
    cameBack += t.car->get<TrafficCar>()->comebacks() > 0;
  }
  EXPECT_GE(stopped, 1) << "no car came up to the bus";
  EXPECT_GE(cameBack, 1) << "no car went from before it";
  EXPECT_LT((bus.position() - at).length(), 0.05f) << "the bus was moved";
  EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
}

}  // namespace
