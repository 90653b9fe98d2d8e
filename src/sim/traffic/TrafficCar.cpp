#include "sim/traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/PathFollow.h"

namespace engine {

namespace {
std::vector<TrafficCar::Mover>& moverList() {
  static std::vector<TrafficCar::Mover> v;
  return v;
}
std::vector<TrafficLight*>& lightList() {
  static std::vector<TrafficLight*> v;
  return v;
}
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void TrafficCar::enroll(Object& o, bool on) {
  auto& v = moverList();
  auto it = std::find_if(v.begin(), v.end(), [&](const Mover& m) { return m.object == &o; });
  if (on && it == v.end()) v.push_back({&o, halfLength(o, 2.2f)});
  if (!on && it != v.end()) v.erase(it);
}
const std::vector<TrafficCar::Mover>& TrafficCar::movers() { return moverList(); }

void TrafficCar::enroll(TrafficLight& l, bool on) {
  auto& v = lightList();
  auto it = std::find(v.begin(), v.end(), &l);
  if (on && it == v.end()) v.push_back(&l);
  if (!on && it != v.end()) v.erase(it);
}
const std::vector<TrafficLight*>& TrafficCar::lights() { return lightList(); }

float halfLength(const Object& o, float fallback) {
  for (BoxCollider* c : o.getAll<BoxCollider>())
    if (!c->trigger) return std::abs(c->size.z * o.lossyScale().z) * 0.5f;
  return fallback;
}

const Array<Vec3>& TrafficCar::path() const {
  if (Object* l = lane.get())
    if (TrafficLane* tl = l->get<TrafficLane>()) return tl->points;
  return points;
}

bool TrafficCar::looping() const {
  if (Object* l = lane.get())
    if (TrafficLane* tl = l->get<TrafficLane>()) return tl->loop;
  return loop;
}

float TrafficCar::cruise() const {
  if (speed > 0) return speed;
  if (Object* l = lane.get())
    if (TrafficLane* tl = l->get<TrafficLane>()) return tl->speed;
  return 9;
}

void TrafficCar::onEnable() { enroll(object(), true); }
void TrafficCar::onDisable() { enroll(object(), false); }
void TrafficCar::onDestroy() { enroll(object(), false); }

void TrafficCar::start() {
  mover_ = object().get<CarMover>();
  body_ = object().get<Body>();
  half_ = halfLength(object(), 2.2f);
  const Array<Vec3>& p = path();
  int n = p.length();
  if (n == 0) return;
  if (startPoint >= 0) {
    next_ = std::min(startPoint, n - 1);
    return;
  }
  // The nearest point that lies ahead.
  Vec3 pos = object().position(), fwd = flat(object().forward());
  float best = 1e30f;
  for (int i = 0; i < n; ++i) {
    Vec3 d = flat(p.items()[size_t(i)] - pos);
    float dist = d.length();
    if (dot(d, fwd) < 0 && dist > 1) continue;
    if (dist < best) {
      best = dist;
      next_ = i;
    }
  }
}

const char* TrafficCar::waitName(Wait w) {
  switch (w) {
    case Wait::None: return "";
    case Wait::Car: return "car";
    case Wait::Light: return "light";
    case Wait::End: return "end";
  }
  return "";
}

void TrafficCar::fixedUpdate() {
  CarMover* mover = mover_;
  if (!mover || !body_) return;
  const Array<Vec3>& p = path();
  int n = p.length();
  Object& o = object();
  Vec3 pos = flat(o.position());
  Vec3 fwd = flat(o.forward()).normalized();
  Vec3 right{fwd.z, 0, -fwd.x};
  float v = mover->speed();
  waiting_ = Wait::None;
  if (n == 0) {
    mover->drive(0, -1, 1, 0);
    return;
  }
  // Head for the next point; close by, the one after.
  bool loops = looping();
  auto at = [&](int i) { return flat(p.items()[size_t(((i % n) + n) % n)]); };
  while (true) {
    if (!loops && next_ >= n) break;
    Vec3 d = at(next_) - pos;
    bool passed = (next_ > 0 || loops) && dot(d, at(next_) - at(next_ - 1)) < 0;
    if (d.length() < std::max(3.0f, std::abs(v) * 0.5f) || passed) {
      ++next_;
      if (loops) next_ %= n;
      else if (next_ >= n) break;
      continue;
    }
    break;
  }
  if (!loops && next_ >= n) {
    waiting_ = Wait::End;
    mover->drive(0, -1, 1, 0);
    return;
  }
  // Pure pursuit of a point a little way along the lane.
  const std::vector<Vec3>& pts = p.items();
  float ahead = std::clamp(std::abs(v) * 0.8f + 3.0f, 4.0f, 12.0f);
  Vec3 target = pathfollow::lookAhead(pts, loops, next_, pos, ahead);
  float wheel = pathfollow::pursuitAngle(pos, fwd, target, mover->wheelBase) * kRadToDeg;
  float steer = std::clamp(wheel / std::max(1.0f, mover->maxSteerAngle), -1.0f, 1.0f);

  float want = std::min(cruise(), mover->maxSpeed);
  // Slow for sharp turns.
  want = std::min(want, std::max(3.0f, want * (1.0f - std::abs(steer) * 0.7f)));
  // Keep the distance to whatever is ahead in the lane.
  float mine = half_;
  for (const Mover& m : moverList()) {
    Object* other = m.object;
    if (other == &o || other->world() != o.world() || !other->activeInHierarchy()) continue;
    Vec3 d = flat(other->position()) - pos;
    float along = dot(d, fwd);
    if (along <= 0 || along > lookAhead + 12) continue;
    if (std::abs(dot(d, right)) > laneWidth) continue;
    float room = along - mine - m.halfLength - gap;
    float allowed = std::max(0.0f, room) * 0.8f;
    if (allowed < want) {
      want = allowed;
      waiting_ = Wait::Car;
    }
  }
  // Red lights facing our way, ahead of us.
  for (TrafficLight* l : lightList()) {
    if (l->object().world() != o.world() || !l->isActiveAndEnabled() || !l->isRed()) continue;
    if (dot(l->facing(), fwd) < 0.5f) continue;
    Vec3 d = flat(l->stopPoint()) - pos;
    float along = dot(d, fwd);
    if (along < mine - 0.5f || along > lookAhead) continue;  // already at or over the line
    if (std::abs(dot(d, right)) > l->width) continue;
    float room = along - mine - 0.5f;
    float allowed = std::sqrt(std::max(0.0f, room) * 2.0f * 4.0f);
    if (allowed < want) {
      want = allowed;
      waiting_ = Wait::Light;
    }
  }
  float accel = 0, foot = 0, hand = 0;
  if (want < 0.3f && v < 0.5f) {
    hand = 1;
  } else if (v > want + 0.3f) {
    foot = -std::clamp((v - want) * 0.5f, 0.2f, 1.0f);
  } else {
    accel = std::clamp((want - v) * 0.5f, 0.0f, 1.0f);
  }
  mover->drive(accel, foot, hand, steer);
}

void TrafficCar::bind(ClassBuilder<TrafficCar>& b) {
  b.kind("trafficcar")
      .field("lane", &TrafficCar::lane, optional())
      .field("points", &TrafficCar::points)
      .field("loop", &TrafficCar::loop)
      .field("startPoint", &TrafficCar::startPoint)
      .field("speed", &TrafficCar::speed)
      .field("gap", &TrafficCar::gap)
      .field("lookAhead", &TrafficCar::lookAhead)
      .field("laneWidth", &TrafficCar::laneWidth);
}
ENGINE_REGISTER(TrafficCar)

}  // namespace engine
