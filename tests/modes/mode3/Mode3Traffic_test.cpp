// Traffic in the traffic-rules levels: the red-light volume turns the
// junction's traffic light red for as long as the rule signal, so traffic
// and the autopilot see the red the player sees; each level's cars drive
// their loops while the autopilot takes the bus through the level, and the
// bus never touches one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Mode3Fixture.h"
#include "app/Launch.h"
#include "components/SignalTrafficLights.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "modes/RouteDriving.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/RouteDriver.h"

using namespace engine;
using mode3_test::Mode3;

namespace {

TEST(Mode3Signals, TheRedLightVolumeTurnsTheJunctionsTrafficLightRedForAsLongAsTheSignal) {
  struct Case {
    int level, signal;  // the level and its signal's element of Others_M3
  };
  for (Case c : {Case{2, 4}, Case{3, 4}, Case{4, 9}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Mode3 m(c.level);
    ASSERT_TRUE(m.world);
    Object& signal = *m.gm->Others_M3[c.signal];
    game::SignalTrafficLights* link = nullptr;
    for (auto* l : m.w().findAll<game::SignalTrafficLights>())
      if (l->signal.get() == &signal) link = l;
    ASSERT_NE(link, nullptr);
    TrafficLight& light = *link->lights[0];
    EXPECT_FALSE(light.isRed());
    EXPECT_GT(dot(light.facing(), Vec3{0, 0, 1}), 0.99f);  // it stops the buses' way, north
    m.touch("signal");
    m.run(0.1);
    EXPECT_TRUE(signal.need<Animator>().getBool("signalon"));
    EXPECT_TRUE(light.isRed());
    m.run(5.8);
    EXPECT_TRUE(light.isRed());
    m.run(0.3);
    EXPECT_FALSE(signal.need<Animator>().getBool("signalon"));
    EXPECT_FALSE(light.isRed());
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

float distanceToLane(Vec3 p, const TrafficLane& lane) {
  const auto& pts = lane.points.items();
  float best = 1e9f;
  size_t legs = lane.loop ? pts.size() : pts.size() - 1;
  for (size_t i = 0; i < legs; ++i) {
    Vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
    Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    float t = std::clamp(dot(ap, ab) / std::max(1e-6f, dot(ab, ab)), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).length());
  }
  return best;
}

struct Track {
  Object* car;
  const TrafficLane* lane;
  Vec3 last;
  float travelled = 0, worstOff = 0;
  bool stoppedAtLight = false;
};

class Mode3Traffic : public ::testing::TestWithParam<int> {};

TEST_P(Mode3Traffic, CarsDriveTheirLanesAndTheBusCompletesTheLevelWithoutTouchingOne) {
  const int level = GetParam();
  Mode3 m(level, level % 3);
  ASSERT_TRUE(m.world);
  // Without the traffic setting the level has no traffic; with it, again from the start.
  for (auto* t : m.w().findAll<TrafficCar>()) EXPECT_FALSE(t->object().activeInHierarchy());
  m.store().setInt("Traffic_OK", 6);
  m.w().loadScene("Mode3");
  ASSERT_TRUE(game::runUntilLoaded(m.w(), "Mode3")) << m.w().lastLoadError();
  m.w().frame();
  std::vector<Track> cars;
  for (auto* t : m.w().findAll<TrafficCar>()) {
    if (!t->object().activeInHierarchy()) continue;
    EXPECT_EQ(t->object().tag(), "Car");
    cars.push_back({&t->object(), &t->lane->need<TrafficLane>(), t->object().position()});
  }
  ASSERT_GE(cars.size(), 6u);
  RouteDriver ap(m.w());
  ap.pressWhenShown = game::routeDriverPresses();
  ap.attach();
  const std::string key = "UnlockLevelM3" + std::to_string(level);
  while (m.store().getInt(key) != 1 && m.w().time() < 300) {
    m.w().frame();
    for (Track& t : cars) {
      Vec3 p = t.car->position();
      t.travelled += Vec3{p.x - t.last.x, 0, p.z - t.last.z}.length();
      t.last = p;
      t.worstOff = std::max(t.worstOff, distanceToLane(p, *t.lane));
      t.stoppedAtLight = t.stoppedAtLight || std::string(t.car->need<TrafficCar>().waitingFor()) == "light";
    }
  }
  EXPECT_EQ(m.store().getInt(key), 1) << "autopilot " << ap.state() << " at point " << ap.nextPoint();
  const bool trace = std::getenv("BUSGAME_TRAFFIC_TRACE") != nullptr;
  int atLight = 0;
  for (const Track& t : cars) {
    SCOPED_TRACE(t.car->name());
    if (trace)
      std::printf("%s travelled %.0f m, off its lane %.1f m at most, %s, waiting for '%s'\n", t.car->name().c_str(),
                  t.travelled, t.worstOff, t.stoppedAtLight ? "stopped at a light" : "no light",
                  t.car->get<TrafficCar>()->waitingFor());
    EXPECT_LT(t.worstOff, 3.0f);
    EXPECT_GT(t.travelled, 150.0f);
    // The bus's trigger switches off the collider of whatever it meets.
    EXPECT_TRUE(t.car->need<BoxCollider>().enabled()) << "touched by the bus";
    atLight += t.stoppedAtLight;
  }
  // The car ahead of the bus in the level with a red light waits at it.
  if (level == 2) {
    EXPECT_EQ(atLight, 1);
  }
  EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  ap.detach();
}

// The levels the scene's controller lists, read from the file as the cases
// are made (before any world runs); none when it cannot be read, so the
// suite then has no cases and the scene tests say why.
int levelsInFile() {
  std::ifstream in(game::defaultContentDir() / "scenes" / "Mode3.json");
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return 0;
  for (auto& o : j.value("objects", nlohmann::json::array()))
    for (auto& c : o.value("components", nlohmann::json::array()))
      if (c.is_object() && c.value("type", "") == "GamePlay_M3")
        return static_cast<int>(c.value("Levels_M3", nlohmann::json::array()).size());
  return 0;
}

INSTANTIATE_TEST_SUITE_P(Levels, Mode3Traffic, ::testing::Range(0, levelsInFile()));

}  // namespace
