// Each level driven from its start to its finish along its route path, as a
// player would: pedals and steering through the bus's inputs, indicators
// through the on-screen buttons, standing where the route says to wait and at
// red lights. The rules judge the drive, so a careful run completes and a
// careless one fails.
#include <gtest/gtest.h>

#include <cmath>

#include "Mode3Fixture.h"
#include "engine/physics/Body.h"
#include "engine/ui/Ui.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/RoutePath.h"
#include "sim/vehicle/VehicleController.h"

using engine::Vec3;
using mode3_test::Mode3;

namespace {

struct ScriptedDriver {
  engine::World& w;
  const engine::RoutePath& route;
  engine::Object& bus;
  engine::VehicleController& vc;
  bool indicate = true;  // false: never touch the indicators
  bool stop = true;      // false: drive through the waits
  int next = 1;
  double standing = -1;  // seconds left standing at `next`, -1 while driving
  std::string problem{};

  float headingDeg(Vec3 d) const { return std::atan2(d.x, d.z) * engine::kRadToDeg; }

  void press(const char* button) {
    engine::Object* b = w.findByName(button);
    std::string why = b ? engine::ui::click(w, *b) : std::string("no button ") + button;
    if (!why.empty() && problem.empty()) problem = why;
  }

  void signal(const std::string& s) {
    if (!indicate || s.empty()) return;
    engine::Indicators now = vc.indicators();
    if (s == "right" && now != engine::Indicators::Right) press("IndicatorRight");
    if (s == "left" && now != engine::Indicators::Left) press("IndicatorLeft");
    if (s == "hazard" && now != engine::Indicators::All) press("Hazard");
    if (s == "off") {
      if (now == engine::Indicators::Right) press("IndicatorRight");
      if (now == engine::Indicators::Left) press("IndicatorLeft");
      if (now == engine::Indicators::All) press("Hazard");
    }
  }

  float dist(Vec3 a, Vec3 b) const {
    Vec3 d = b - a;
    d.y = 0;
    return d.length();
  }

  // The speed to drive at now: no faster than lets the bus slow down in
  // time for the slower points ahead (a standstill at a wait).
  float targetSpeed(Vec3 pos) const {
    float best = route.speedAt(next);
    float along = dist(pos, route.points[next]);
    for (int j = next; j < route.points.length() && along < 80; ++j) {
      float vj = (stop && route.waitAt(j) > 0) ? 0.0f : route.speedAt(j);
      if (j + 1 < route.points.length() && vj > 0) vj = std::min(vj, route.speedAt(j + 1));
      best = std::min(best, std::sqrt(vj * vj + 2 * 1.5f * std::max(0.0f, along - 1.0f)));
      if (j + 1 < route.points.length()) along += dist(route.points[j], route.points[j + 1]);
    }
    if (stop) best = std::min(best, redLightSpeed(pos));
    return best;
  }

  // Short of a red light ahead in the bus's lane: slowing to stand with its
  // front a metre before the line; once the front is over the line it goes on.
  float redLightSpeed(Vec3 pos) const {
    constexpr float kFront = 5.6f;
    Vec3 fwd = bus.forward();
    fwd.y = 0;
    fwd = fwd.normalized();
    const Vec3 right{fwd.z, 0, -fwd.x};
    float best = 1e9f;
    for (engine::TrafficLight* l : engine::TrafficCar::lights()) {
      if (l->object().world() != &w || !l->isActiveAndEnabled() || !l->isRed()) continue;
      if (engine::dot(l->facing(), fwd) < 0.5f) continue;
      Vec3 d = l->stopPoint() - pos;
      d.y = 0;
      const float ahead = engine::dot(d, fwd);
      if (ahead < kFront || ahead > 60 || std::abs(engine::dot(d, right)) > l->width) continue;
      best = std::min(best, std::sqrt(2 * 1.5f * std::max(0.0f, ahead - kFront - 1.0f)));
    }
    return best;
  }

  void tick() {
    const double dt = w.fixedFrameTime();
    if (next >= route.points.length()) {
      vc.setInputs(0, 0, 1);
      return;
    }
    Vec3 pos = bus.position();
    if (standing >= 0) {
      vc.setInputs(0, 0, 1);
      standing -= dt;
      if (standing < 0) ++next;
      return;
    }
    Vec3 target = route.points[next];
    Vec3 d = target - pos;
    d.y = 0;
    Vec3 fwd = bus.forward();
    if (d.length() < 2.5f || (engine::dot(d, fwd) < 0 && d.length() < 10)) {
      signal(route.signalAt(next));
      if (stop && route.waitAt(next) > 0) {
        standing = route.waitAt(next);
        vc.setInputs(0, 0, 1);
        return;
      }
      ++next;
      tick();
      return;
    }
    float err = headingDeg(d) - headingDeg(fwd);
    while (err > 180) err -= 360;
    while (err < -180) err += 360;
    float steer = std::clamp(err / 12.0f, -1.0f, 1.0f);
    float v = vc.speed();
    float throttle = std::clamp((targetSpeed(pos) - v) * 0.6f, -1.0f, 1.0f);
    vc.setInputs(throttle, steer, 0);
  }
};

struct Drive {
  bool completed = false, failed = false, ruleBroken = false;
  std::string problem;
};

Drive drive(int level, bool indicate, bool stop) {
  Mode3 m(level);
  Drive out;
  if (!m.world) return out;
  engine::World& w = m.w();
  auto* route = m.level().get<engine::RoutePath>();
  EXPECT_NE(route, nullptr);
  if (!route) return out;
  // Read the instructions and close them, as the player does.
  m.run(1.6);
  engine::ui::click(w, m.gm->Inst_Panel[level]->child(0));
  m.run(0.9);
  ScriptedDriver driver{w, *route, m.bus(), m.bus().need<engine::VehicleController>()};
  driver.indicate = indicate;
  driver.stop = stop;
  w.onInput = [&] { driver.tick(); };
  const std::string unlock = "UnlockLevelM3" + std::to_string(level);
  for (int frame = 0; frame < 60 * 180; ++frame) {
    w.frame();
    out.completed = m.gm->PanelsM3[0]->activeSelf() && m.store().getInt(unlock) == 1;
    out.failed = m.gm->PanelsM3[2]->activeSelf();
    if (out.completed || out.failed) break;
  }
  out.ruleBroken = m.store().getInt("chek_L5") == 8;
  w.onInput = nullptr;
  out.problem = driver.problem;
  if (w.log().errorCount() > 0 && out.problem.empty()) out.problem = w.lastError();
  if (!out.completed && !out.failed)
    out.problem += " stuck before point " + std::to_string(driver.next) + " at " +
                   std::to_string(m.bus().position().x) + "," + std::to_string(m.bus().position().z);
  return out;
}

}  // namespace

TEST(Mode3Route, EveryLevelDrivenByTheRulesCompletes) {
  const int levels = testing_support::levelsOf("Mode3");
  ASSERT_GT(levels, 0);
  for (int level = 0; level < levels; ++level) {
    Drive d = drive(level, true, true);
    EXPECT_TRUE(d.completed) << "level " << level << ": " << d.problem;
    EXPECT_FALSE(d.failed || d.ruleBroken) << "level " << level;
    EXPECT_EQ(d.problem, "") << "level " << level;
  }
}

TEST(Mode3Route, CarelessDrivingFailsTheLevel) {
  struct Case {
    int level;
    bool indicate, stop;
  } cases[] = {{0, false, true}, {1, false, true}, {2, true, false}, {4, true, false},
               // The outer districts judge the indicators at their turns
               // (a light stopped at after them does not make up for them).
               {5, false, true}, {6, false, true}, {7, false, true}};
  for (const Case& c : cases) {
    Drive d = drive(c.level, c.indicate, c.stop);
    EXPECT_TRUE(d.failed && d.ruleBroken) << "level " << c.level << ": " << d.problem;
    EXPECT_FALSE(d.completed) << "level " << c.level;
  }
}
