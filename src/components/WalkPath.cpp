/*
 * Moves the object along its points in local space, with next_ as the index of the point being
 * walked to. Enabling puts it on the first point and restarts the wait; update then uses up the
 * delay before it spends each frame's distance along the way.
 */
#include "components/WalkPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/reflect/Validator.h"
#include "engine/scene/World.h"

namespace game {

using engine::Vec3;

double WalkPath::timeTo(int i) const {
  const auto& p = points.items();
  double metres = 0;
  // An index past the end gives the time for the whole way. With points 2.4 m apart, a pace of 1.2
  // and a delay of 1, point 1 is reached at 3 seconds.
  for (int k = 1; k <= i && k < points.length(); ++k) metres += (p[size_t(k)] - p[size_t(k - 1)]).length();
  return delay + metres / std::max(0.01f, pace);
}

// Shown again, they walk the way again from its start.
void WalkPath::onEnable() {
  waited_ = 0;
  next_ = 0;
  if (!points.empty()) {
    object().setLocalPosition(points.items().front());
    next_ = 1;
  }
}

void WalkPath::update() {
  const float dt = engine::world().deltaTime();
  if (arrived() || dt <= 0) return;
  if (waited_ < delay) {
    waited_ += dt;
    return;
  }
  engine::Object& o = object();
  float step = pace * dt;
  // One frame may pass several points: what is left of the step after reaching one is spent
  // towards the next.
  while (step > 0 && !arrived()) {
    const Vec3 target = points.items()[size_t(next_)];
    const Vec3 d = target - o.localPosition();
    const float dist = d.length();
    const Vec3 flat{d.x, 0, d.z};
    // Facing the way they go; a step straight up (into the bus) keeps it.
    if (flat.length() > 1e-3f) o.setLocalRotation(engine::Quat::euler(0, std::atan2(flat.x, flat.z) * engine::kRadToDeg, 0));
    if (dist <= step) {
      o.setLocalPosition(target);
      step -= dist;
      ++next_;
    } else {
      // dist is above step here, and so above zero, which keeps the division defined.
      o.setLocalPosition(o.localPosition() + d * (step / dist));
      step = 0;
    }
  }
}

void WalkPath::bind(engine::ClassBuilder<WalkPath>& b) {
  b.field("points", &WalkPath::points, engine::need().len(2))
      .field("pace", &WalkPath::pace)
      .field("delay", &WalkPath::delay)
      .check([](const WalkPath& w, engine::Validator& v) {
        if (w.pace <= 0) v.fail("pace", "a pace above 0");
        if (w.delay < 0) v.fail("delay", "a delay of 0 or more");
      });
}
ENGINE_REGISTER(WalkPath)

}  // namespace game
