#include "sim/traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/PathFollow.h"
#include "sim/vehicle/VehicleController.h"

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

// A car of the usual size, for one whose collider is missing.
constexpr float kCarHalfWidth = 0.9f;
constexpr float kCarHeight = 1.5f;
// Two cars whose headings are this close (the cosine between them) drive
// the same way: one can queue behind the other.
constexpr float kSameWay = 0.5f;
// Boxes this much farther apart than they reach are told apart without
// their full test, which rounding alone could never make them fail.
constexpr float kNoContact = 1e-3f;
// What the distances a sweep is cut short by may be out by, rounding
// coordinates of a kilometre or so: far more than they ever are.
constexpr float kSweepRounding = 0.01f;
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

const TrafficLane* TrafficCar::laneOf() const {
  const Object* l = lane.get();
  if (l != laneObject_ || (l && l->generation() != laneGeneration_)) {
    laneObject_ = l;
    laneGeneration_ = l ? l->generation() : 0;
    lane_ = l ? l->get<TrafficLane>() : nullptr;
  }
  return lane_;
}

const Array<Vec3>& TrafficCar::path() const {
  if (const TrafficLane* tl = laneOf()) return tl->points;
  return points;
}

bool TrafficCar::looping() const {
  if (const TrafficLane* tl = laneOf()) return tl->loop;
  return loop;
}

float TrafficCar::cruise() const {
  if (speed > 0) return speed;
  if (const TrafficLane* tl = laneOf()) return tl->speed;
  return 9;
}

void TrafficCar::onEnable() { enroll(object(), true); }
void TrafficCar::onDisable() { enroll(object(), false); }
void TrafficCar::onDestroy() { enroll(object(), false); }

void TrafficCar::start() {
  mover_ = object().get<CarMover>();
  body_ = object().get<Body>();
  for (BoxCollider* c : object().getAll<BoxCollider>())
    if (!c->trigger) {
      solid_ = c;
      break;
    }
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
    case Wait::Obstacle: return "obstacle";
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
  const double dt = World::kFixedStep;
  waiting_ = Wait::None;
  limiter_ = nullptr;
  const bool standing = body_->kinematic || std::abs(v) < kStill;
  if (n == 0) {
    hold_ = Hold::None;
    standing_ = standing ? standing_ + dt : 0.0;
    mover->drive(0, -1, 1, 0);
    return;
  }
  // Head for the next point; close by, the one after.
  bool loops = looping();
  auto at = [&](int i) { return flat(p.items()[size_t(((i % n) + n) % n)]); };
  for (int guard = 0; guard <= n; ++guard) {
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
    hold_ = Hold::None;
    standing_ = standing ? standing_ + dt : 0.0;
    if (fade_ < 1) setFade(std::min(1.0f, fade_ + float(dt / kFade)));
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
  const Object* inWay = nullptr;  // the nearest thing in its way, slowing it or not
  float nearest = 1e30f;
  for (const Mover& m : moverList()) {
    Object* other = m.object;
    if (other == &o || other->world() != o.world() || !other->activeInHierarchy()) continue;
    Vec3 d = flat(other->position()) - pos;
    float along = dot(d, fwd);
    if (along <= 0 || along > lookAhead + 12) continue;
    if (std::abs(dot(d, right)) > laneWidth) continue;
    float room = along - mine - m.halfLength - gap;
    if (room < nearest) {
      nearest = room;
      inWay = other;
    }
    float allowed = std::max(0.0f, room) * 0.8f;
    if (allowed < want) {
      want = allowed;
      waiting_ = Wait::Car;
      limiter_ = other;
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
      limiter_ = nullptr;
    }
  }
  // Whatever solid stands in the way it is about to drive (a bus across the
  // road, a car turning in, a wall): it stops short of the first.
  static std::vector<Obstacle> obstacles;
  const Footprint box = ownBox();
  // Clearing its way, it looks as far as it looks for cars: whether its way
  // has opened is decided by all that stands in it, not by what it would
  // have to brake for yet.
  const float stopping = kStopMargin + want * want / (2 * kPlanDecel) + 2 * kSweepStep;
  const float range = clearing_ == Clearing::No ? stopping : std::max(stopping, lookAhead);
  gather(box, range + box.radius(), obstacles);
  if (!obstacles.empty()) {
    const Obstacle* hit = nullptr;
    float clear = clearAhead(box, pos, fwd, range, obstacles, &hit);
    float room = clear - kStopMargin;
    float allowed = room > 0 ? std::sqrt(2 * kPlanDecel * room) : 0.0f;
    if (hit && room < nearest) inWay = hit->owner;
    if (hit && allowed < want) {
      want = allowed;
      waiting_ = hit->drives ? Wait::Car : Wait::Obstacle;
      limiter_ = hit->owner;
    }
  }

  // What it waits for, and whether it is held up: standing, not for a light,
  // before something that stands as well (a queue that moves on is not).
  hold_ = waiting_ == Wait::Light ? Hold::Light : waiting_ == Wait::None ? Hold::None : holdOf(limiter_);
  if (body_->kinematic && hold_ == Hold::None) hold_ = Hold::Blocked;  // the bus stands on it
  const bool heldUp = standing && (hold_ == Hold::Stop || hold_ == Hold::Blocked) && stands(limiter_);
  standing_ = standing && hold_ != Hold::Light ? standing_ + dt : 0.0;
  // The time held up adds up over the stops of one queue moving up; it
  // starts again once the car is away from there, or waits for a light.
  if (hold_ == Hold::Light || (!heldUp && (pos - heldAt_).length() > kFreed)) {
    heldUp_ = 0;
    backedOff_ = false;
  }
  if (heldUp) {
    heldUp_ += dt;
    heldAt_ = pos;
  }

  // Getting out of being held up: done once its way opens, else step by step.
  if (clearing_ != Clearing::No) {
    bool open = waiting_ == Wait::Light || (!inWay && !body_->kinematic) || (inWay && makesWay(inWay, fwd));
    if (open) endClearing();
  }
  if (clearing_ == Clearing::No && heldUp && heldUp_ >= (hold_ == Hold::Stop ? kStopPatience : kPatience))
    beginClearing(box);
  float accel = 0, foot = 0, hand = 0;
  switch (clearing_) {
    case Clearing::No:
      if (want < 0.3f && v < 0.5f) {
        hand = 1;
      } else if (v > want + 0.3f) {
        foot = -std::clamp((v - want) * 0.5f, 0.2f, 1.0f);
      } else {
        accel = std::clamp((want - v) * 0.5f, 0.0f, 1.0f);
      }
      if (fade_ < 1) setFade(std::min(1.0f, fade_ + float(dt / kFade)));
      break;
    case Clearing::BackingOff: {
      phase_ += dt;
      steer = 0;
      float backed = dot(backedFrom_ - pos, fwd);
      bool closed = roomBehind(box, kStopMargin + 2 * kSweepStep) < kStopMargin;
      if (backed >= kBackOff || phase_ >= kBackOffLongest || closed || body_->kinematic) {
        clearing_ = Clearing::Looking;
        phase_ = 0;
        hand = 1;
      } else {
        accel = v > -kBackOffSpeed ? -0.5f : 0.0f;
      }
      break;
    }
    case Clearing::Looking:
      hand = 1;
      phase_ += dt;
      if (phase_ >= kSecondLook) {
        clearing_ = Clearing::FadingOut;
        phase_ = 0;
      }
      break;
    case Clearing::FadingOut:
      hand = 1;
      phase_ += dt;
      setFade(std::min(fade_, float(std::max(0.0, 1.0 - phase_ / kFade))));
      if (phase_ >= kFade) {
        phase_ = 0;
        clearing_ = comeBack() ? Clearing::No : Clearing::Gone;
      }
      break;
    case Clearing::Gone:
      hand = 1;
      phase_ += dt;
      if (phase_ >= kRetry) {
        phase_ = 0;
        if (comeBack()) clearing_ = Clearing::No;
      }
      break;
  }
  mover->drive(accel, foot, hand, steer);
}

Footprint TrafficCar::ownBox() const {
  const Object& o = object();
  if (solid_ && !solid_->trigger) return Footprint::of(*solid_);
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<const BoxCollider*>(c.get()); b && !b->trigger) return Footprint::of(*b);
  Footprint f;
  f.centre = flat(o.position());
  f.along = flat(o.forward()).normalized();
  f.halfWidth = kCarHalfWidth;
  f.halfLength = half_;
  f.bottom = o.position().y;
  f.top = f.bottom + kCarHeight;
  return f;
}

void TrafficCar::gather(const Footprint& mine, float reach, std::vector<Obstacle>& out) const {
  out.clear();
  Object& me = const_cast<Object&>(object());
  World* w = me.world();
  if (!w) return;
  for (const Mover& m : moverList()) {
    Object* other = m.object;
    if (other == &me || other->world() != w || !other->activeInHierarchy()) continue;
    // Nothing of it can reach that far (its length is the longest of it, or near).
    if ((flat(other->position()) - mine.centre).length() > reach + 2 * m.halfLength + 2) continue;
    std::optional<Footprint> box = Footprint::ofSolid(*other);
    if (!box || !box->sharesHeight(mine, kSolidHeight)) continue;
    if ((box->centre - mine.centre).length() > reach + box->radius()) continue;
    out.push_back({*box, other, true, box->radius()});
  }
  static std::vector<BoxCollider*> walls;
  walls.clear();
  w->physics().staticSolidsNear(*w, mine.centre, reach, walls);
  Object* myRoot = me.root();
  for (BoxCollider* c : walls) {
    if (c->object().root() == myRoot) continue;
    Footprint box = Footprint::of(*c);
    if (box.sharesHeight(mine, kSolidHeight)) out.push_back({box, &c->object(), false, box.radius()});
  }
}

TrafficCar::Sweep::Sweep(const TrafficCar& car, Vec3 pos, Vec3 fwd)
    : pts_(car.path().items()),
      n_(static_cast<int>(pts_.size())),
      loops_(car.looping()),
      v_(car.mover_ ? std::abs(car.mover_->speed()) : 0.0f),
      ahead_(std::clamp(v_ * 0.8f + 3.0f, 4.0f, 12.0f)),
      wheelBase_(car.mover_ ? std::max(0.5f, car.mover_->wheelBase) : 0.5f),
      next_(car.next_),
      pose_{pos, fwd} {
  // The wheel is held within its lock. The tangent of the lock, for the
  // turn it makes: a lock of a right angle or more never holds it.
  const float lock = car.mover_ ? car.mover_->maxSteerAngle * kDegToRad : 0.0f;
  tanLock_ = lock < kPi / 2 ? std::tan(lock) : std::numeric_limits<float>::infinity();
  if (!car.mover_) n_ = 0;
}

bool TrafficCar::Sweep::advance() {
  if (n_ == 0) return false;
  auto at = [&](int i) { return flat(pts_[pathfollow::wrapped(i, n_)]); };
  Vec3 pos = pose_.at, fwd = pose_.fwd;
  // The point it heads for, those it passes left behind as it drives on.
  for (int guard = 0; guard <= n_ && (loops_ || next_ < n_); ++guard) {
    Vec3 d = at(next_) - pos;
    bool passed = (next_ > 0 || loops_) && dot(d, at(next_) - at(next_ - 1)) < 0;
    if (d.length() >= std::max(3.0f, v_ * 0.5f) && !passed) break;
    ++next_;
    if (loops_) next_ %= n_;
  }
  if (!loops_ && next_ >= n_) return false;  // it stops at the end of its points
  // Pure pursuit as the driver steers (pathfollow::pursuitAngle), with the
  // tangent of its wheel angle worked out directly: the wheel's tangent is
  // 2 wheelBase sin(alpha) / distance, alpha the target's bearing, whose sine
  // is the target's offset to the right over its distance.
  const Vec3 target = pathfollow::lookAhead(pts_, loops_, next_, pos, ahead_);
  const Vec3 right{fwd.z, 0, -fwd.x};
  const Vec3 d = target - pos;
  const float len = d.length();
  const float sinBearing = len > 0 ? dot(d, right) / len : 0.0f;
  const float tanWheel = std::clamp(2.0f * wheelBase_ * sinBearing / std::max(len, 1.0f), -tanLock_, tanLock_);
  const float turn = kSweepStep / wheelBase_ * tanWheel;
  fwd = (fwd * std::cos(turn) + right * std::sin(turn)).normalized();
  pose_ = {pos + fwd * kSweepStep, fwd};
  return true;
}

Footprint TrafficCar::widened(const Footprint& mine) const {
  Footprint wide = mine;
  wide.halfWidth += kSideMargin;
  return wide;
}

void TrafficCar::markBehind(const Footprint& wide, const Footprint& mine, Vec3 facing, int sense,
                            const std::vector<Obstacle>& obstacles, std::vector<char>& behind) const {
  behind.assign(obstacles.size(), 0);
  for (size_t i = 0; i < obstacles.size(); ++i)
    behind[i] = wide.overlaps(obstacles[i].box) && dot(obstacles[i].box.centre - mine.centre, facing) * float(sense) < 0;
}

const TrafficCar::Obstacle* TrafficCar::hitAt(const Footprint& wide, Vec3 here, Vec3 facing, const Pose& pose,
                                              const std::vector<Obstacle>& obstacles, const std::vector<char>& behind,
                                              float* room) const {
  const Footprint f = wide.movedWith(here, facing, pose.at, pose.fwd);
  const float reach = wide.radius();
  const float clear = reach + kNoContact;
  float nearest = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < obstacles.size(); ++i) {
    if (behind[i]) continue;
    const Obstacle& o = obstacles[i];
    const Vec3 d = o.box.centre - f.centre;
    // Its box lies within `reach` of its centre: clear of the obstacle's
    // rectangle by more than that (and a hair, for rounding), they do not meet.
    const float outAlong = std::max(0.0f, std::abs(dot(d, o.box.along)) - o.box.halfLength);
    const float outAside = std::max(0.0f, std::abs(dot(d, o.box.side())) - o.box.halfWidth);
    const float out2 = outAlong * outAlong + outAside * outAside;
    if (room) nearest = std::min(nearest, out2);
    // Farther apart than both boxes reach: they cannot meet.
    const float apart = reach + o.radius;
    if (d.x * d.x + d.z * d.z > apart * apart) continue;
    if (out2 > clear * clear) continue;
    if (f.overlaps(o.box)) return &o;
  }
  if (room) *room = std::sqrt(nearest) - clear;
  return nullptr;
}

float TrafficCar::clearAhead(const Footprint& mine, Vec3 pos, Vec3 fwd, float range,
                             const std::vector<Obstacle>& obstacles, const Obstacle** hit) const {
  static std::vector<char> behind;
  const Footprint wide = widened(mine);
  const Vec3 here = flat(object().position());
  markBehind(wide, mine, fwd, 1, obstacles, behind);
  // The poses still to come lie within the way left to look along of this
  // one (each a sweep step on), give or take its collider's offset from its
  // object swung round: once every obstacle is farther from this pose than
  // that, none of them can be met and the rest of the sweep is not driven out.
  const float swing = 2 * (mine.centre - here).length() + kSweepRounding;
  Sweep sweep(*this, pos, fwd);
  // Pose k stands k sweep steps on; it is clear up to the pose before the one that meets something.
  int k = 0;
  for (;;) {
    float room = 0;
    if ((*hit = hitAt(wide, here, fwd, sweep.pose(), obstacles, behind, &room))) return k == 0 ? 0.0f : float(k - 1) * kSweepStep;
    if (float(k + 1) * kSweepStep > range + 1e-4f) return float(k) * kSweepStep;
    if (room > range + kSweepStep - float(k) * kSweepStep + swing) return range;
    if (!sweep.advance()) return float(k) * kSweepStep;
    ++k;
  }
}

float TrafficCar::clearBehind(const Footprint& mine, float range, const std::vector<Obstacle>& obstacles,
                              const Obstacle** hit) const {
  static std::vector<char> behind;
  const Footprint wide = widened(mine);
  const Vec3 here = flat(object().position());
  const Vec3 fwd = flat(object().forward()).normalized();
  markBehind(wide, mine, fwd, -1, obstacles, behind);
  int k = 0;
  for (float s = 0; s <= range + 1e-4f; s += kSweepStep, ++k)
    if ((*hit = hitAt(wide, here, fwd, {here - fwd * s, fwd}, obstacles, behind, nullptr))) return k == 0 ? 0.0f : float(k - 1) * kSweepStep;
  return float(k - 1) * kSweepStep;
}

float TrafficCar::roomBehind(const Footprint& mine, float range) const {
  static std::vector<Obstacle> obstacles;
  gather(mine, range + mine.radius(), obstacles);
  if (obstacles.empty()) return range;
  const Obstacle* hit = nullptr;
  float clear = clearBehind(mine, range, obstacles, &hit);
  return hit ? clear : range;
}

TrafficCar::Hold TrafficCar::holdOf(const Object* what) const {
  if (!what) return Hold::Blocked;
  if (const TrafficCar* car = what->get<TrafficCar>()) {
    // In the queue behind a car it waits for what that car waits for (a
    // light, a held bus, or nothing: it is getting going); not when that car
    // is the one waiting for it (two cars in each other's way) nor when it
    // crosses its way. A car at the end of its points goes no farther.
    bool queue = car->limiter_ != &object() && car->waiting_ != Wait::End &&
                 dot(flat(what->forward()).normalized(), flat(object().forward()).normalized()) > kSameWay;
    return queue ? car->hold_ : Hold::Blocked;
  }
  if (const VehicleController* bus = what->get<VehicleController>(); bus && bus->held()) return Hold::Stop;
  return Hold::Blocked;
}

bool TrafficCar::stands(const Object* what) const {
  const Body* b = what ? what->get<Body>() : nullptr;
  return !b || b->kinematic || b->velocity.length() < kStill;
}

bool TrafficCar::makesWay(const Object* what, Vec3 fwd) const {
  const Body* b = what ? what->get<Body>() : nullptr;
  if (!b || b->kinematic) return false;
  // On along its way or aside out of it; backing towards it is not.
  Vec3 right{fwd.z, 0, -fwd.x};
  return dot(b->velocity, fwd) > kStill || std::abs(dot(b->velocity, right)) > kStill;
}

void TrafficCar::beginClearing(const Footprint& mine) {
  phase_ = 0;
  backedFrom_ = flat(object().position());
  bool room = !backedOff_ && !body_->kinematic &&
              roomBehind(mine, kBackOff + kStopMargin + kSweepStep) >= kBackOff + kStopMargin;
  clearing_ = room ? Clearing::BackingOff : Clearing::FadingOut;
  backedOff_ = backedOff_ || room;
}

void TrafficCar::endClearing() {
  clearing_ = Clearing::No;
  phase_ = 0;
}

bool TrafficCar::comeBack() {
  static std::vector<Spot> spots;
  lanePlaces(spots);
  Object& o = object();
  const Camera* camera = Camera::current(*o.world());
  const Footprint box = ownBox();
  const Vec3 pos = o.position();
  const Vec3 fwd = flat(o.forward()).normalized();
  for (const Spot& s : spots) {
    if (!outOfSight(s.at, camera)) continue;
    if (!spotFree(box.movedWith(pos, fwd, s.at, s.dir))) continue;
    o.setPosition({s.at.x, pos.y, s.at.z});
    o.setRotation(Quat::euler(0, std::atan2(s.dir.x, s.dir.z) * kRadToDeg, 0));
    body_->velocity = {};
    body_->yawRate = 0;
    next_ = s.next;
    heldUp_ = 0;
    backedOff_ = false;
    standing_ = 0;
    ++comebacks_;
    return true;
  }
  return false;
}

bool TrafficCar::outOfSight(Vec3 at, const Camera* camera) const {
  World& w = *object().world();
  bool behindEvery = true;
  for (const Mover& m : moverList()) {
    Object* bus = m.object;
    if (bus->world() != &w || !bus->activeInHierarchy() || !bus->get<VehicleController>()) continue;
    Vec3 d = at - flat(bus->position());
    if (d.length() <= kOutOfSight) return false;
    if (dot(d, flat(bus->forward())) >= 0) behindEvery = false;
  }
  if (!camera) return behindEvery;
  const Object& eye = camera->object();
  Vec3 to = Vec3{at.x, object().position().y, at.z} - eye.position();
  float dist = to.length();
  if (dist > camera->farClip) return true;
  if (dist < 1e-3f) return false;
  float fov = std::clamp(camera->fieldOfView, 5.0f, 170.0f) * kDegToRad;
  float half = std::min(kPi, std::atan(std::tan(fov * 0.5f) * kWidestScreen) + kViewMargin * kDegToRad);
  return dot(to / dist, eye.forward().normalized()) < std::cos(half);
}

bool TrafficCar::spotFree(const Footprint& there) const {
  const Object& me = object();
  World* w = me.world();
  for (const Mover& m : moverList()) {
    Object* other = m.object;
    if (other == &me || other->world() != w || !other->activeInHierarchy()) continue;
    if ((flat(other->position()) - there.centre).length() < kSpawnRoom) return false;
  }
  static std::vector<BoxCollider*> walls;
  walls.clear();
  w->physics().staticSolidsNear(*w, there.centre, there.radius(), walls);
  for (BoxCollider* c : walls) {
    Footprint box = Footprint::of(*c);
    if (box.sharesHeight(there, kSolidHeight) && box.overlaps(there)) return false;
  }
  return true;
}

void TrafficCar::lanePlaces(std::vector<Spot>& out) const {
  out.clear();
  const std::vector<Vec3>& pts = path().items();
  const int n = static_cast<int>(pts.size());
  const bool loops = looping();
  if (n < 2) return;
  auto at = [&](int i) { return flat(pts[size_t(((i % n) + n) % n)]); };
  // Where it stands on its lane: on the leg that ends at its next point.
  int leg = loops ? next_ : std::clamp(next_, 1, n - 1);
  Vec3 from = at(leg - 1), to = at(leg);
  Vec3 here = flat(object().position());
  Vec3 d = to - from;
  float len2 = dot(d, d);
  Vec3 on = len2 > 1e-6f ? from + d * std::clamp(dot(here - from, d) / len2, 0.0f, 1.0f) : from;
  // Ahead along the lane (once round a loop), a spot every kSpawnStep.
  auto walk = [&](Vec3 cur, int end, int legs, int sense) {
    float carry = kSpawnStep;
    for (int k = 0; k < legs; ++k, end += sense) {
      Vec3 a = at(end - 1), b = at(end);
      Vec3 dir = (b - a).normalized();
      Vec3 goal = sense > 0 ? b : a;
      float left = (goal - cur).length();
      while (carry <= left) {
        cur = cur + (goal - cur).normalized() * carry;
        left -= carry;
        carry = kSpawnStep;
        out.push_back({cur, dir, loops ? ((end % n) + n) % n : end});
      }
      carry -= left;
      cur = goal;
      if (!loops && (end + sense < 1 || end + sense > n - 1)) break;
    }
  };
  walk(on, leg, loops ? n : n - leg, 1);
  if (!loops) walk(on, leg, leg, -1);  // and back towards its start
}

void TrafficCar::setFade(float alpha) {
  if (alpha == fade_) return;
  if (faded_.empty()) {
    // Every part of it that is drawn, with its own opacity.
    std::vector<Object*> parts{&object()};
    for (size_t i = 0; i < parts.size(); ++i) {
      for (MeshRenderer* r : parts[i]->getAll<MeshRenderer>()) faded_.push_back({Ref<MeshRenderer>(r), r->color.a});
      for (const auto& c : parts[i]->children()) parts.push_back(c.get());
    }
  }
  fade_ = alpha;
  for (Faded& f : faded_)
    if (MeshRenderer* r = f.renderer.get()) r->color.a = f.alpha * alpha;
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
