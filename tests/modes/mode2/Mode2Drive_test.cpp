// Every Mode 2 level can be driven from its start to its finish along the
// level's route: a small route-following driver feeds the virtual axes as
// the on-screen controls would, through the intro, the checkpoints, the
// passenger pickup and the finish, with the traffic setting on.
#include <cmath>

#include "engine/vehicle/RoutePath.h"
#include "engine/vehicle/VehicleController.h"
#include "modes/mode2/Mode2Fixture.h"

using namespace mode2_test;
using engine::Vec3;

namespace {

float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Pure pursuit along the route's points, stopping at points with a wait.
class RouteDriver {
 public:
  RouteDriver(engine::World& w, const engine::RoutePath& r, engine::VehicleController& v)
      : w_(w), route_(r), car_(v) {}

  void step() {
    engine::Object& bus = car_.object();
    const auto& pts = route_.points.items();
    const int n = static_cast<int>(pts.size());
    const Vec3 pos = bus.position();
    const float v = car_.speed();
    float throttle = 0, steer = 0;
    auto stopsAt = [&](int k) { return route_.waitAt(k) > 0 || k == n - 1; };
    // Points reached or passed move the target on; a wait holds the bus there.
    while (next_ < n) {
      const float d = flat(pos, pts[size_t(next_)]);
      if (stopsAt(next_)) {
        if (d < 2.5f && std::abs(v) < 1.0f) {
          waited_ += w_.deltaTime();
          if (next_ < n - 1 && waited_ >= route_.waitAt(next_)) { ++next_; waited_ = 0; continue; }
        }
        break;
      }
      const Vec3 from = next_ > 0 ? pts[size_t(next_ - 1)] : pos;
      const Vec3 seg = pts[size_t(next_)] - from, to = pts[size_t(next_)] - pos;
      if (d < 4.0f || seg.x * to.x + seg.z * to.z < 0) { ++next_; continue; }
      break;
    }
    if (next_ >= n || (stopsAt(next_) && flat(pos, pts[size_t(next_)]) < 2.5f)) {
      throttle = v > 0.2f ? -0.6f : 0.0f;
    } else {
      // Look ahead along the route.
      const float look = std::max(8.0f, 1.2f * std::abs(v));
      Vec3 target = pts[size_t(next_)];
      float left = look - flat(pos, target);
      for (int k = next_; left > 0 && k + 1 < n && route_.waitAt(k) <= 0; ++k) {
        float seg = flat(pts[size_t(k)], pts[size_t(k + 1)]);
        if (seg >= left) { target = engine::lerp(pts[size_t(k)], pts[size_t(k + 1)], left / seg); break; }
        left -= seg;
        target = pts[size_t(k + 1)];
      }
      const Vec3 f = bus.forward();
      const Vec3 to = target - pos;
      const float alpha = std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z);  // + to the right
      const float ld = std::max(1.0f, flat(pos, target));
      const float wheel = std::atan(2.0f * car_.wheelBase * std::sin(alpha) / ld) * engine::kRadToDeg;
      const float lock = car_.maxSteerAngle / (1.0f + std::abs(v) / 12.0f);
      steer = std::clamp(wheel / lock, -1.0f, 1.0f);
      // Speed: the point's own, and slow enough to stop at the next wait.
      float vt = route_.speedAt(next_);
      float dist = flat(pos, pts[size_t(next_)]);
      for (int k = next_; k + 1 < n && route_.waitAt(k) <= 0; ++k) dist += flat(pts[size_t(k)], pts[size_t(k + 1)]);
      vt = std::min(vt, std::sqrt(2.0f * 1.5f * std::max(0.0f, dist - 1.0f)) + 0.5f);
      throttle = std::clamp((vt - v) * 0.6f, -1.0f, 1.0f);
    }
    w_.input().setAxis("Horizontal", steer);
    w_.input().setAxis("Vertical", throttle);
  }

 private:
  engine::World& w_;
  const engine::RoutePath& route_;
  engine::VehicleController& car_;
  int next_ = 0;
  double waited_ = 0;
};

}  // namespace

TEST_F(Mode2Test, RouteDriverCompletesEveryLevel) {
  for (int levelNo = 0; levelNo < 4; ++levelNo) {
    SCOPED_TRACE("level " + std::to_string(levelNo));
    launch(levelNo, levelNo % 3, [](engine::Store& s) { s.setInt("Traffic_OK", 6); });
    ASSERT_TRUE(gp().Traffic[levelNo]->activeSelf());
    auto* route = w->findFirst<engine::RoutePath>();
    ASSERT_TRUE(route);
    RouteDriver driver(*w, *route, bus().need<engine::VehicleController>());
    w->onInput = [&] { driver.step(); };
    // What the bus must not touch: the level's buildings and its parked cars.
    std::vector<engine::Object*> solids, cars;
    w->forEachObject([&](engine::Object& o) {
      if (!o.activeInHierarchy() || o.root() != &level()) return;
      if (o.compareTag("Car")) cars.push_back(&o);
      else if (auto* c = o.get<engine::BoxCollider>(); c && !c->trigger) solids.push_back(&o);
    });
    ASSERT_FALSE(solids.empty());
    ASSERT_FALSE(cars.empty());
    engine::Object& stop = tagged("pas_UP");
    bool completed = false;
    for (int f = 0; f < 60 * 240 && !completed; ++f) {
      frame();
      completed = panel(0).activeSelf();
      if (f % 15 == 0) {
        for (auto* s : solids) ASSERT_FALSE(w->physics().inContact(bus(), *s)) << "touched " << s->path();
        for (auto* c : cars) ASSERT_FALSE(c->need<engine::Body>().kinematic) << "touched " << c->path();
      }
    }
    ASSERT_TRUE(completed) << "bus at " << bus().position().x << " " << bus().position().z;
    int checks = 0;
    w->forEachObject([&](engine::Object& o) {
      if (!o.activeInHierarchy() || !o.compareTag("chek")) return;
      ++checks;
      EXPECT_FALSE(o.need<engine::BoxCollider>().enabled()) << "missed " << o.path();
    });
    EXPECT_GE(checks, 2);
    EXPECT_FALSE(stop.need<engine::BoxCollider>().enabled()) << "the pickup never ran";
    EXPECT_EQ(w->store().getInt("UnlockLevelM2" + std::to_string(levelNo)), 1);
    EXPECT_EQ(errors(), "");
    w->onInput = nullptr;
  }
}
