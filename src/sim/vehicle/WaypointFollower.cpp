#include "sim/vehicle/WaypointFollower.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

namespace engine {

void WaypointFollower::update() {
  Animator* anim = object().get<Animator>();
  if (points.empty() || arrived()) {
    if (anim && !walkBool.empty()) anim->setBool(walkBool, false);
    return;
  }
  if (loop) next_ %= points.length();
  Object& o = object();
  Vec3 target = points.items()[static_cast<size_t>(next_)];
  Vec3 d = target - o.position();
  d.y = 0;
  float step = speed * world().deltaTime();
  float dist = d.length();
  if (dist <= step) {
    o.setPosition({target.x, o.position().y, target.z});
    ++next_;
  } else {
    Vec3 dir = d / dist;
    o.setPosition(o.position() + dir * step);
    o.setRotation(Quat::euler(0, std::atan2(dir.x, dir.z) * kRadToDeg, 0));
  }
  if (anim && !walkBool.empty()) anim->setBool(walkBool, step > 0);
}

void WaypointFollower::onDisable() {
  if (Animator* anim = object().get<Animator>(); anim && !walkBool.empty()) anim->setBool(walkBool, false);
}

void WaypointFollower::bind(ClassBuilder<WaypointFollower>& b) {
  b.kind("waypoint")
      .field("points", &WaypointFollower::points)
      .field("speed", &WaypointFollower::speed)
      .field("loop", &WaypointFollower::loop)
      .field("walkBool", &WaypointFollower::walkBool);
}
ENGINE_REGISTER(WaypointFollower)

}  // namespace engine
