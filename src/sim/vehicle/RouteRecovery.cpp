#include "sim/vehicle/RouteRecovery.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/anim/CutscenePlayer.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "sim/traffic/Footprint.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/vehicle/PathFollow.h"
#include "sim/vehicle/RouteLine.h"
#include "sim/vehicle/RoutePath.h"
#include "sim/vehicle/VehicleController.h"

namespace engine {

namespace {
using pathfollow::flat;

uint64_t g_total = 0;

// With no active bus or route to watch, the scene is searched again after
// this many frames (a scene still being set up, objects made by code).
constexpr int kRescanFrames = 60;

// A place on the line is taken on the leg that arrives at it: at a point of
// the route, the leg the bus came along, not the one that turns away.
constexpr float kArriving = 0.01f;

// The heading of the leg that arrives `along` metres from the first.
Vec3 headingInto(const RouteLine& l, float along) { return l.directionAt(std::max(0.0f, along - kArriving)); }

// The route point that starts the leg arriving `along` metres from the first.
int legStart(const RouteLine& l, float along) {
  along = std::max(0.0f, along - kArriving);
  const std::vector<Vec3>& pts = l.points();
  int start = 0;
  float total = 0;
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    total += (pts[i] - pts[i - 1]).length();
    if (total > along) break;
    start = static_cast<int>(i);
  }
  return start;
}

Quat facing(Vec3 heading) { return Quat::euler(0, std::atan2(heading.x, heading.z) * kRadToDeg, 0); }

// Whether the bus set down at `at` facing `heading` keeps its clearance to
// everything else that drives (traffic, and another bus should one drive).
bool clearOfTraffic(const Object& bus, Vec3 at, Vec3 heading) {
  std::optional<Footprint> now = Footprint::ofSolid(bus);
  if (!now) return true;  // it collides with nothing
  Footprint me = now->movedWith(bus.position(), flat(bus.forward()).normalized(), at, heading);
  me.halfLength += RouteRecovery::kClearance;
  me.halfWidth += RouteRecovery::kClearance;
  for (const TrafficCar::Mover& m : TrafficCar::movers()) {
    const Object* other = m.object;
    if (other == &bus || other->world() != bus.world() || !other->activeInHierarchy()) continue;
    std::optional<Footprint> theirs = Footprint::ofSolid(*other);
    if (theirs && me.overlaps(*theirs)) return false;
  }
  return true;
}

// The nearest place along the line from `from` metres, forwards (up to
// `upTo`) or backwards (forwards first at the same distance), where the bus
// stands clear of traffic, in metres along the line.
std::optional<float> freeSpot(const RouteLine& l, float from, float upTo, const Object& bus) {
  const int steps = static_cast<int>(RouteRecovery::kNudgeReach / RouteRecovery::kNudgeStep);
  for (int k = 0; k <= steps; ++k)
    for (int sign : {1, -1}) {
      if (k == 0 && sign < 0) continue;
      float along = from + static_cast<float>(sign * k) * RouteRecovery::kNudgeStep;
      if (along < 0 || along > std::min(upTo, l.length())) continue;
      if (clearOfTraffic(bus, l.pointAt(along), headingInto(l, along))) return along;
    }
  return std::nullopt;
}
}  // namespace

const RouteLine& RouteRecovery::lineOf(const RoutePath& r) {
  if (line_.empty() || r.points.items() != linePoints_) {
    linePoints_ = r.points.items();
    line_ = RouteLine(linePoints_);
  }
  return line_;
}

uint64_t RouteRecovery::total() { return g_total; }

void RouteRecovery::start() { scan(); }

void RouteRecovery::scan() {
  scanned_ = true;
  vehicles_.clear();
  routes_.clear();
  cutscenes_.clear();
  world().forEachObject([&](Object& o) {
    for (auto& cp : o.components()) {
      Component* c = cp.get();
      if (auto* v = dynamic_cast<VehicleController*>(c)) vehicles_.emplace_back(v);
      else if (auto* r = dynamic_cast<RoutePath*>(c)) routes_.emplace_back(r);
      else if (auto* p = dynamic_cast<CutscenePlayer*>(c)) cutscenes_.emplace_back(p);
    }
  });
}

VehicleController* RouteRecovery::vehicle() {
  for (int pass = 0; pass < 2; ++pass) {
    bool gone = !scanned_;
    for (auto& v : vehicles_) {
      if (!v.get()) gone = true;
      else if (v->player && v->isActiveAndEnabled()) return v.get();
    }
    if (!gone || pass > 0) break;
    scan();
  }
  return nullptr;
}

RoutePath* RouteRecovery::route() {
  for (int pass = 0; pass < 2; ++pass) {
    bool gone = !scanned_;
    for (auto& r : routes_) {
      if (!r.get()) gone = true;
      else if (r->object().activeInHierarchy() && r->points.length() > 1) return r.get();
    }
    if (!gone || pass > 0) break;
    scan();
  }
  return nullptr;
}

bool RouteRecovery::cutscenePlaying() {
  for (auto& c : cutscenes_)
    if (c.get() && c->playing()) return true;
  return false;
}

std::string RouteRecovery::refusal() {
  VehicleController* v = vehicle();
  if (!v) return "there is no bus to recover";
  RoutePath* r = route();
  if (!r || lineOf(*r).directionAt(0).length() == 0) return "there is no route to go back to";
  if (world().timeScale() <= 0) return "the game is paused";
  Body* body = v->object().get<Body>();
  if (v->held() || (body && body->kinematic)) return "the level is holding the bus";
  if (cutscenePlaying()) return "a cut-scene is playing";
  return {};
}

void RouteRecovery::Recover() { request(); }

std::string RouteRecovery::request() {
  std::string why = recovering() ? std::string("the bus is being recovered already") : refusal();
  if (!why.empty()) {
    world().log().write("recovery refused: " + why);
    return why;
  }
  world().log().write("the recover control was pressed: recovering the bus");
  begin();
  return {};
}

void RouteRecovery::begin() {
  phase_ = Phase::FadingOut;
  fadeTime_ = 0;
  stuckFor_ = 0;
  showFade(0);
}

void RouteRecovery::update() {
  World& w = world();
  if (recovering()) {
    fadeTime_ += w.unscaledDeltaTime();
    if (phase_ == Phase::FadingOut) {
      showFade(clamp01(fadeTime_ / kFadeOut));
      if (fadeTime_ >= kFadeOut) {
        move();
        phase_ = Phase::FadingIn;
        fadeTime_ = 0;
      }
    } else {
      showFade(1.0f - clamp01(fadeTime_ / kFadeIn));
      if (fadeTime_ >= kFadeIn) {
        phase_ = Phase::Idle;
        showFade(0);
      }
    }
    return;
  }
  VehicleController* v = vehicle();
  RoutePath* r = route();
  if (!v || !r) {
    stuckFor_ = 0;
    progressOn_ = Ref<RoutePath>();
    if (scanned_ && w.frameCount() % kRescanFrames == 0) scan();
    return;
  }
  follow(*v, *r);
  // Nothing counts while time stands still.
  const float dt = w.deltaTime();
  if (dt > 0) watch(*v, *r, dt);
}

// How far along its route the bus has got: where the level put it, then as
// far as it drives along the route, on it and facing its way.
void RouteRecovery::follow(VehicleController& v, RoutePath& r) {
  const RouteLine& line = lineOf(r);
  const Object& bus = v.object();
  const Vec3 at = flat(bus.position());
  if (progressOn_.get() != &r || (at - lastAt_).length() > kPlaced) {
    progressOn_ = Ref<RoutePath>(&r);
    reached_ = line.project(at).along;
  } else {
    const RouteLine::Foot foot = line.project(at, reached_ - kProgressWindow, reached_ + kProgressWindow);
    const Vec3 fwd = flat(bus.forward()).normalized();
    if (foot.off <= kOffRoute && dot(fwd, line.directionAt(foot.along)) >= std::cos(kAlongDegrees * kDegToRad))
      reached_ = std::max(reached_, foot.along);
  }
  lastAt_ = at;
}

// Off the route and getting nowhere, with nothing holding the bus: the
// count goes on, and at kStuckSeconds the bus is recovered.
void RouteRecovery::watch(VehicleController& v, RoutePath& r, float dt) {
  if (!refusal().empty()) {
    stuckFor_ = 0;
    return;
  }
  const Vec3 at = flat(v.object().position());
  const bool off = lineOf(r).project(at).off > kOffRoute;
  if (off && stuckFor_ > 0 && (at - stuckAt_).length() <= kWander) {
    stuckFor_ += dt;
  } else if (off) {
    // Off the route, from here: the count begins again where it is now.
    stuckAt_ = at;
    stuckFor_ = dt;
  } else {
    stuckFor_ = 0;
  }
  if (stuckFor_ >= kStuckSeconds - 1e-6) {
    world().log().write("the bus has stood off its route for " + std::to_string(static_cast<int>(kStuckSeconds)) +
                        " s: recovering it");
    begin();
  }
}

// The screen is dark: the bus goes to the route, unless the level took it
// meanwhile.
void RouteRecovery::move() {
  DebugLog& log = world().log();
  if (std::string why = refusal(); !why.empty()) {
    log.write("recovery abandoned: " + why);
    return;
  }
  VehicleController& v = *vehicle();
  RoutePath& r = *route();
  const RouteLine& line = lineOf(r);
  Object& bus = v.object();
  // The nearest point of the route as far as the bus has got along it.
  follow(v, r);
  const float nearest = std::min(line.project(bus.position(), 0, reached_).along, reached_);
  std::optional<float> along = freeSpot(line, nearest, reached_, bus);
  if (!along) {
    log.write("recovery abandoned: traffic stands all along the route here");
    return;
  }
  // On the ground where it stood, level, at rest.
  const Vec3 at = line.pointAt(*along);
  bus.setPosition({at.x, bus.position().y, at.z});
  bus.setRotation(facing(headingInto(line, *along)));
  if (Body* body = bus.get<Body>()) {
    body->velocity = {};
    body->yawRate = 0;
    body->clearForce();
  }
  lastAt_ = flat(bus.position());  // set down by us: it has got no further
  ++recoveries;
  ++g_total;
  stuckFor_ = 0;
  log.write("recovered the bus to route point " + std::to_string(legStart(line, *along)));
}

void RouteRecovery::showFade(float alpha) {
  Object* f = fade.get();
  if (!f || f->destroyed()) return;
  const bool show = recovering();
  if (f->activeSelf() != show) f->setActive(show);
  if (Image* image = f->get<Image>()) image->color.a = alpha;
}

// The control went (its HUD hidden, the scene unloading): a recovery under
// way is dropped and the screen is not left dark.
void RouteRecovery::onDisable() {
  if (recovering()) {
    if (phase_ == Phase::FadingOut) world().log().write("recovery abandoned: the recover control went away");
    phase_ = Phase::Idle;
    showFade(0);
  }
  stuckFor_ = 0;
  // Where the bus is once the control is back is where it has got to.
  progressOn_ = Ref<RoutePath>();
}

void RouteRecovery::bind(ClassBuilder<RouteRecovery>& b) {
  b.field("fade", &RouteRecovery::fade, optional().with("image"))
      .field("recoveries", &RouteRecovery::recoveries)
      .op("Recover", &RouteRecovery::Recover);
}
ENGINE_REGISTER(RouteRecovery)

}  // namespace engine
