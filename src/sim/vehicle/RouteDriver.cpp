#include "sim/vehicle/RouteDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Body.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/PathFollow.h"
#include "sim/vehicle/RoutePath.h"
#include "sim/vehicle/VehicleController.h"

namespace engine {

namespace {
using pathfollow::flat;

constexpr float kPlanDecel = 1.3f;  // m/s^2 it plans its stops with
constexpr float kReach = 4.0f;      // metres: a point counts as reached
constexpr float kStopReach = 1.5f;  // ... and one to stop at (a wait, the end)
constexpr float kHeldReach = 25.0f; // held by the level this close to a waiting point: it is there
constexpr float kStill = 0.3f;      // m/s: standing
}  // namespace

RouteDriver::RouteDriver(World& w) : world_(w) {}

RouteDriver::~RouteDriver() { detach(); }

void RouteDriver::attach() {
  if (attached_) return;
  attached_ = true;
  previous_ = world_.onInput;
  world_.onInput = [this] {
    if (previous_) previous_();
    tick();
  };
}

void RouteDriver::detach() {
  if (!attached_) return;
  attached_ = false;
  output(0, 0);
  world_.onInput = previous_;
  previous_ = nullptr;
}

VehicleController* RouteDriver::vehicle() const { return vehicle_.get(); }
RoutePath* RouteDriver::route() const { return route_.get(); }

void RouteDriver::scan() {
  scanned_ = true;
  vehicles_.clear();
  routes_.clear();
  allControls_.clear();
  buttons_.clear();
  world_.forEachObject([&](Object& o) {
    for (auto& cp : o.components()) {
      Component* c = cp.get();
      if (auto* v = dynamic_cast<VehicleController*>(c)) vehicles_.emplace_back(v);
      else if (auto* r = dynamic_cast<RoutePath*>(c)) routes_.emplace_back(r);
      else if (auto* d = dynamic_cast<DrivingControls*>(c)) allControls_.emplace_back(d);
      else if (auto* b = dynamic_cast<Button*>(c)) {
        bool wanted = false;
        for (const UiAction& a : b->onPress.items())
          for (const std::string& op : pressWhenShown) wanted = wanted || a.op == op;
        if (wanted) buttons_.emplace_back(&o);
      }
    }
  });
}

void RouteDriver::find() {
  // A scene replaced (its objects gone) or still loading: look again.
  auto gone = [](const auto& refs) {
    for (auto& r : refs)
      if (!r.get()) return true;
    return false;
  };
  bool rescan = !scanned_ || gone(vehicles_) || gone(routes_) || gone(allControls_) || gone(buttons_);
  if (!rescan && vehicles_.empty() && rescanCountdown_-- <= 0) rescan = true;
  if (rescan) {
    scan();
    rescanCountdown_ = 60;
  }
  VehicleController* nv = nullptr;
  for (auto& x : vehicles_)
    if (x->player && x->isActiveAndEnabled()) {
      nv = x.get();
      break;
    }
  RoutePath* nr = nullptr;
  for (auto& x : routes_)
    if (x->object().activeInHierarchy() && x->points.length() > 0) {
      nr = x.get();
      break;
    }
  DrivingControls* nc = nullptr;
  for (auto& x : allControls_)
    if (x->isActiveAndEnabled()) {
      nc = x.get();
      break;
    }
  if (nc != controls_.get()) {
    output(0, 0);  // let go of the controls we held
    controls_ = Ref<DrivingControls>(nc);
  }
  if (nv != vehicle_.get() || nr != route_.get()) {
    vehicle_ = Ref<VehicleController>(nv);
    route_ = Ref<RoutePath>(nr);
    restart();
  }
}

void RouteDriver::restart() {
  finished_ = false;
  waiting_ = false;
  waitLeft_ = 0;
  routeTime_ = 0;
  havePos_ = false;
  stuckFor_ = reverseLeft_ = blockedFor_ = 0;
  next_ = 0;
  if (VehicleController* v = vehicle_.get(); v && route_.get())
    next_ = pickNext(v->object().position(), v->object().forward());
}

// The point to head for from here: the nearest one if we stand on it (its
// signal and wait are still to do), else the first ahead of the nearest.
int RouteDriver::pickNext(Vec3 pos, Vec3 fwd) const {
  const auto& pts = route_->points.items();
  int n = static_cast<int>(pts.size());
  int best = 0;
  float bestD = 1e30f;
  for (int i = 0; i < n; ++i) {
    float d = (flat(pts[size_t(i)]) - flat(pos)).length();
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  if (bestD < kReach * 2) return best;
  Vec3 to = flat(pts[size_t(best)]) - flat(pos);
  bool behind = dot(to, flat(fwd)) < 0;
  return behind ? std::min(best + 1, n) : best;
}

void RouteDriver::signal(const std::string& s) {
  if (s.empty()) return;
  VehicleController* v = vehicle_.get();
  Indicators now = v->indicators();
  DrivingControls* c = controls_.get();
  // Press the button a player would press to get the asked state.
  auto press = [&](const char* op, Indicators fallback) {
    if (c) world_.callOperation(*c, op, OpArg{});
    else v->setIndicators(fallback);
  };
  if (s == "right" && now != Indicators::Right) press("IndicatorRight", Indicators::Right);
  else if (s == "left" && now != Indicators::Left) press("IndicatorLeft", Indicators::Left);
  else if (s == "hazard" && now != Indicators::All) press("Hazard", Indicators::All);
  else if (s == "off") {
    if (now == Indicators::Right) press("IndicatorRight", Indicators::Off);
    else if (now == Indicators::Left) press("IndicatorLeft", Indicators::Off);
    else if (now == Indicators::All) press("Hazard", Indicators::Off);
  }
}

void RouteDriver::arrive(int i) {
  RoutePath& r = *route_;
  signal(r.signalAt(i));
  float w = r.waitAt(i);
  if (w > 0) {
    waiting_ = true;
    waitLeft_ = w;
  } else {
    ++next_;
  }
}

void RouteDriver::output(float throttle, float steer) {
  if (DrivingControls* c = controls_.get()) {
    c->setExternal(steer, throttle);
    return;
  }
  Input& in = world_.input();
  in.setAxis("Vertical", throttle);
  in.setAxis("Horizontal", steer);
}

// The speed to drive at now: the route's speeds ahead, coming to a stop at
// waiting points and the end, traffic ahead and red lights.
float RouteDriver::targetSpeed(Vec3 pos, Vec3 fwd, float v) {
  RoutePath& r = *route_;
  const auto& pts = r.points.items();
  const int n = static_cast<int>(pts.size());
  float want = r.speedAt(next_);
  float along = (flat(pts[size_t(next_)]) - flat(pos)).length();
  for (int j = next_; j < n && along < 150; ++j) {
    if (j > next_) along += (flat(pts[size_t(j)]) - flat(pts[size_t(j - 1)])).length();
    bool stopHere = r.waitAt(j) > 0 || j == n - 1;
    float endSpeed = stopHere ? 0.0f : (j + 1 < n ? r.speedAt(j + 1) : 0.0f);
    float room = std::max(0.0f, along);
    want = std::min(want, std::sqrt(endSpeed * endSpeed + 2 * kPlanDecel * room));
  }
  // Traffic ahead in our lane, going our way or standing.
  Object& me = vehicle_->object();
  Vec3 right{fwd.z, 0, -fwd.x};
  float mine = halfLength(me, 5.5f);
  bool blocked = false;
  for (const TrafficCar::Mover& m : TrafficCar::movers()) {
    Object* other = m.object;
    if (other == &me || other->world() != &world_ || !other->activeInHierarchy()) continue;
    Vec3 d = flat(other->position()) - flat(pos);
    float ahead = dot(d, fwd);
    if (ahead <= 0 || ahead > 60 || std::abs(dot(d, right)) > 2.5f) continue;
    if (dot(flat(other->forward()).normalized(), fwd) < -0.3f) continue;  // oncoming
    float room = ahead - mine - m.halfLength - 6.0f;
    float allowed = std::sqrt(2 * kPlanDecel * std::max(0.0f, room));
    if (allowed < want) {
      want = allowed;
      blocked = true;
    }
  }
  for (TrafficLight* l : TrafficCar::lights()) {
    if (l->object().world() != &world_ || !l->isActiveAndEnabled() || !l->isRed()) continue;
    if (dot(l->facing(), fwd) < 0.5f) continue;
    Vec3 d = flat(l->stopPoint()) - flat(pos);
    float ahead = dot(d, fwd);
    if (ahead < mine - 0.5f || ahead > 60 || std::abs(dot(d, right)) > l->width) continue;
    want = std::min(want, std::sqrt(2 * kPlanDecel * std::max(0.0f, ahead - mine - 1.0f)));
    blocked = true;
  }
  // Waiting behind traffic or at a light is not being stuck.
  blockedFor_ = blocked && v < kStill ? blockedFor_ + world_.deltaTime() : 0.0f;
  return want;
}

void RouteDriver::pressButtons() {
  std::set<uint64_t> showing;
  for (ObjectRef& ref : buttons_) {
    Object* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    Button* b = o->get<Button>();
    if (!b || !b->interactable) continue;
    uint64_t key = (uint64_t(o->slot()) << 32) | o->generation();
    showing.insert(key);
    if (shown_.count(key)) continue;  // pressed while this showing lasts
    if (ui::click(world_, *o).empty()) {
      pressed_.push_back(o->name());
      shown_.insert(key);
    }
  }
  // Hidden again: pressed again when it comes back.
  for (auto it = shown_.begin(); it != shown_.end();) it = showing.count(*it) ? std::next(it) : shown_.erase(it);
}

const char* RouteDriver::stateName(State s) {
  switch (s) {
    case State::NoVehicle: return "no vehicle";
    case State::NoRoute: return "no route";
    case State::Driving: return "driving";
    case State::Held: return "held";
    case State::Waiting: return "waiting";
    case State::Stuck: return "stuck";
    case State::Finished: return "finished";
  }
  return "?";
}

void RouteDriver::tick() {
  find();
  if (world_.deltaTime() > 0) pressButtons();
  if (!vehicle_.get()) {
    state_ = State::NoVehicle;
    return;
  }
  if (!route_.get()) {
    state_ = State::NoRoute;
    output(0, 0);
    return;
  }
  const float dt = world_.deltaTime();
  if (dt <= 0) return;  // time stands still: nothing to do
  if (style == Style::ThrottleOnly) {
    state_ = State::Driving;
    output(1.0f, 0.0f);
    return;
  }
  const Sight s = look(dt);
  reachPoints(s);
  state_ = choose(s);
  switch (state_) {
    case State::Finished: finish(s); break;
    case State::Waiting: wait(s); break;
    case State::Stuck: reverse(s); break;
    case State::Driving:
    case State::Held: drive(s); break;
    case State::NoVehicle:
    case State::NoRoute: break;
  }
}

RouteDriver::Sight RouteDriver::look(float dt) {
  routeTime_ += dt;
  VehicleController& vc = *vehicle_;
  Object& o = vc.object();
  Sight s{dt, flat(o.position()), flat(o.forward()).normalized(), vc.speed(), false};
  // Moved by the level (placed at a stop, say): pick up the route from there.
  if (havePos_ && (s.pos - lastPos_).length() > 10.0f && !waiting_) next_ = std::max(next_, pickNext(s.pos, s.fwd));
  lastPos_ = s.pos;
  havePos_ = true;
  Body* body = o.get<Body>();
  s.held = vc.held() || (body && body->kinematic);
  return s;
}

// The points reached or passed since the last frame, each arrived at in turn.
void RouteDriver::reachPoints(const Sight& s) {
  RoutePath& r = *route_;
  const auto& pts = r.points.items();
  const int n = static_cast<int>(pts.size());
  while (!waiting_ && next_ < n) {
    Vec3 p = flat(pts[size_t(next_)]);
    float d = (p - s.pos).length();
    bool passed = false;
    if (next_ > 0) {
      Vec3 leg = p - flat(pts[size_t(next_ - 1)]);
      passed = dot(s.pos - p, leg) > 0 && d < 12.0f;
    }
    bool stopHere = r.waitAt(next_) > 0 || next_ == n - 1;
    bool heldThere = s.held && stopHere && d < kHeldReach;
    bool there = stopHere ? d < kStopReach && std::abs(s.speed) < 1.0f : d < kReach;
    if (there || passed || heldThere) arrive(next_);
    else break;
  }
}

RouteDriver::State RouteDriver::choose(const Sight& s) const {
  if (waiting_) return State::Waiting;
  if (next_ >= static_cast<int>(route_->points.items().size())) return State::Finished;
  if (reverseLeft_ > 0) return State::Stuck;
  return s.held ? State::Held : State::Driving;
}

// Past the last point: stand and let the level finish.
void RouteDriver::finish(const Sight& s) {
  finished_ = true;
  output(s.speed > kStill ? -1.0f : 0.0f, 0);
}

// At a waiting point: the wait counts while standing.
void RouteDriver::wait(const Sight& s) {
  if (std::abs(s.speed) < kStill) waitLeft_ -= s.dt;
  output(s.speed > kStill ? -1.0f : 0.0f, 0);
  if (waitLeft_ <= 0) {
    waiting_ = false;
    ++next_;
  }
}

// Backing out of a jam for a while, the wheel turned the other way.
void RouteDriver::reverse(const Sight& s) {
  reverseLeft_ -= s.dt;
  output(s.speed > 0.5f ? -1.0f : -0.6f, reverseSteer_);
}

void RouteDriver::drive(const Sight& s) {
  VehicleController& vc = *vehicle_;
  const auto& pts = route_->points.items();
  const float v = s.speed;
  // Steering: pure pursuit of a point ahead on the route.
  float ahead = std::clamp(4.0f + std::abs(v) * 0.8f, 7.0f, 16.0f);
  Vec3 target = pathfollow::lookAhead(pts, false, next_, s.pos, ahead);
  float wheel = pathfollow::pursuitAngle(s.pos, s.fwd, target, vc.wheelBase) * kRadToDeg;
  float lock = std::max(1.0f, vc.lockAt(v));
  float steer = std::clamp(wheel / lock, -1.0f, 1.0f);

  float want = targetSpeed(s.pos, s.fwd, v);
  // Not enough lock for the bend at this speed: slow down.
  if (std::abs(wheel) > 0.85f * lock) want = std::min(want, std::max(2.5f, std::abs(v) - 1.0f));
  // Facing away from the target (after a stop on a bend): crawl round.
  Vec3 toT = flat(target) - s.pos;
  if (toT.length() > 0.5f && dot(toT.normalized(), s.fwd) < 0.3f) want = std::min(want, 2.5f);

  float throttle;
  if (want < kStill && v < kStill) throttle = 0;
  else if (v > want + 0.4f) throttle = -std::clamp((v - want) * 0.4f, 0.15f, 1.0f);
  else throttle = std::clamp((want - v) * 0.6f + 0.15f, 0.0f, 1.0f);
  if (v < kStill && throttle < 0) throttle = 0;  // never reverse by braking

  // Stuck: pressing on but not moving, and nothing holds us.
  if (!s.held && throttle > 0.3f && std::abs(v) < 0.2f && blockedFor_ == 0) stuckFor_ += s.dt;
  else stuckFor_ = 0;
  if (stuckFor_ > 3.0f) {
    stuckFor_ = 0;
    reverseLeft_ = 2.0f;
    reverseSteer_ = -steer;
  }
  output(throttle, steer);
}

}  // namespace engine
