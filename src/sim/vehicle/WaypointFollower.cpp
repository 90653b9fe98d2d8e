/*
 * Each frame update() steps the object straight towards its current point, keeping its height, and
 * turns it to face that way. Before stepping it asks busInTheWay(), which tests boxes on the
 * ground against the movers TrafficCar lists; a hit cuts the step to zero. The point index
 * outlives a disable, so the walk resumes where it stopped.
 */
#include "sim/vehicle/WaypointFollower.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/scene/World.h"
#include "sim/traffic/Footprint.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/vehicle/VehicleController.h"

namespace engine {

void WaypointFollower::update() {
  Animator* anim = object().get<Animator>();
  if (points.empty() || arrived()) {
    if (anim && !walkBool.empty()) anim->setBool(walkBool, false);
    return;
  }
  // The wrap waits until here, so nextPoint() can read length() between frames.
  if (loop) next_ %= points.length();
  Object& o = object();
  Vec3 target = points.items()[static_cast<size_t>(next_)];
  Vec3 d = target - o.position();
  d.y = 0;
  float step = speed * world().deltaTime();
  float dist = d.length();
  // The distance test comes first because a point already reached gives no direction to divide
  // out.
  waiting_ = dist > 1e-4f && busInTheWay(o.position(), d / dist);
  if (waiting_) step = 0;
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

bool WaypointFollower::busInTheWay(Vec3 from, Vec3 dir) const {
  Footprint path;
  // Centred 1.5 m ahead with a half length of 1.5, the box covers 0 to 3 m.
  path.centre = Vec3{from.x, 0, from.z} + dir * (kBusAhead * 0.5f);
  path.along = dir;
  path.halfLength = kBusAhead * 0.5f;
  path.halfWidth = kHalfWidth;
  Footprint spot = path;  // where it stands
  spot.centre = {from.x, 0, from.z};
  spot.halfLength = kHalfWidth;
  const World* w = object().world();
  for (const TrafficCar::Mover& m : TrafficCar::movers()) {
    const Object* bus = m.object;
    if (bus->world() != w || !bus->activeInHierarchy() || !bus->get<VehicleController>()) continue;
    std::optional<Footprint> box = Footprint::ofSolid(*bus);
    if (!box) continue;
    // Where it will be in a moment.
    if (const Body* b = bus->get<Body>()) {
      // At 5 m/s ahead is 10: the centre shifts 5 and the half length grows 5, so only the front
      // moves; reversing stretches the rear instead.
      float ahead = dot(b->velocity, box->along) * kBusWarning;
      box->centre = box->centre + box->along * (ahead * 0.5f);
      box->halfLength += std::abs(ahead) * 0.5f;
    }
    // Already in its way, it walks on out of it rather than stand there.
    if (box->overlaps(spot)) continue;
    if (box->overlaps(path)) return true;
  }
  return false;
}

// Once disabled, update() no longer clears the bool.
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
