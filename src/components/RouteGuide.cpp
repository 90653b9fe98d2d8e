#include "components/RouteGuide.h"

#include <algorithm>
#include <cmath>

#include "components/Chakpoint.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "modes/mode1/PlayerBusSim.h"
#include "modes/mode2/PlayerMode2.h"
#include "modes/mode3/Player_M3.h"
#include "sim/vehicle/RoutePath.h"
#include "sim/vehicle/VehicleController.h"

namespace game {

using engine::Vec3;
using Target = RouteGuide::Target;

namespace {

// The volumes the buses react to that are somewhere to drive to, by the tags
// the classes that react to them give them. Mode 1 and Mode 2 share their
// stop's and finish's tags, and Mode 2 and Mode 3 their checkpoints'.
struct TagTarget {
  const char* tag;
  Target kind;
};
constexpr TagTarget kTagTargets[] = {
    {PlayerBusSim::kTagPassengerStop, Target::Stop},
    {PlayerBusSim::kTagTollPlaza, Target::Toll},
    {PlayerBusSim::kTagFinish, Target::Finish},
    {PlayerMode2::kTagPassengerPickup, Target::Stop},
    {PlayerMode2::kTagCheckpoint, Target::Checkpoint},
    {PlayerMode2::kTagFinish, Target::Finish},
    {Player_M3::kTagMarker, Target::Checkpoint},
    {Player_M3::kTagRightIndicatorCheck, Target::Rule},
    {Player_M3::kTagLeftIndicatorCheck, Target::Rule},
    {Player_M3::kTagRedLightCheck, Target::Rule},
    {Player_M3::kTagFinalRedLightCheck, Target::Rule},
    {Player_M3::kTagLightCheck, Target::Rule},
    {Player_M3::kTagFinalRulesCheck, Target::Rule},
    {Player_M3::kTagFinish, Target::Finish},
    {Player_M3::kTagFinalFinish, Target::Finish},
};

Target targetOfTag(const std::string& tag) {
  for (const TagTarget& t : kTagTargets)
    if (tag == t.tag) return t.kind;
  return Target::None;
}

// Looking again for the level's bus and route, while there is none, every
// this many frames (a level's objects may come out after the scene starts).
constexpr int kRescanFrames = 60;
// Metres between the looks along the route for its next bend.
constexpr float kBendStep = 1.0f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// The way `dir` goes, in degrees clockwise from `heading` (both flat, unit).
float degreesFrom(Vec3 heading, Vec3 dir) {
  Vec3 right{heading.z, 0, -heading.x};
  return std::atan2(dot(dir, right), dot(dir, heading)) * engine::kRadToDeg;
}

// The centre of a volume in the world.
Vec3 centreOf(const engine::BoxCollider& c) {
  const engine::Object& o = c.object();
  return o.position() + o.rotation() * c.center;
}

}  // namespace

const char* RouteGuide::targetName(Target t) {
  switch (t) {
    case Target::None: return "none";
    case Target::Stop: return "stop";
    case Target::Toll: return "toll";
    case Target::Checkpoint: return "checkpoint";
    case Target::Rule: return "rule";
    case Target::Finish: return "finish";
  }
  return "none";
}

const char* RouteGuide::targetWord(Target t) {
  switch (t) {
    case Target::None: return "";
    case Target::Stop: return "STOP";
    case Target::Toll: return "TOLL";
    case Target::Checkpoint: return "CHECKPOINT";
    case Target::Rule: return "RULE CHECK";
    case Target::Finish: return "FINISH";
  }
  return "";
}

const char* RouteGuide::turnName(Turn t) {
  switch (t) {
    case Turn::Straight: return "straight";
    case Turn::Left: return "left";
    case Turn::Right: return "right";
    case Turn::Back: return "back";
  }
  return "straight";
}

std::string RouteGuide::labelText(Target t, float metres) {
  if (t == Target::None) return {};
  return std::string(targetWord(t)) + " " + std::to_string(std::lround(std::max(0.0f, metres))) + " m";
}

std::string RouteGuide::speedText(float kmh) { return std::to_string(std::lround(std::max(0.0f, kmh))) + " km/h"; }

void RouteGuide::start() { scan(); }

void RouteGuide::scan() {
  vehicles_.clear();
  routes_.clear();
  candidates_.clear();
  engine::world().forEachObject([&](engine::Object& o) {
    for (auto& cp : o.components()) {
      engine::Component* c = cp.get();
      if (auto* v = dynamic_cast<engine::VehicleController*>(c)) {
        if (v->player) vehicles_.emplace_back(v);
      } else if (auto* r = dynamic_cast<engine::RoutePath*>(c)) {
        routes_.emplace_back(r);
      } else if (auto* b = dynamic_cast<engine::BoxCollider*>(c)) {
        Target kind = b->isTrigger() ? targetOfTag(o.tag()) : Target::None;
        if (kind != Target::None) candidates_.push_back({kind, engine::Ref<engine::BoxCollider>(b), false, {}, {}});
      } else if (auto* k = dynamic_cast<Chakpoint*>(c)) {
        // A checkpoint marker's trigger goes when the bus drives through it.
        if (engine::Object* t = k->triger.get())
          if (auto* b = t->get<engine::BoxCollider>())
            candidates_.push_back({Target::Checkpoint, engine::Ref<engine::BoxCollider>(b), false, {}, {}});
      }
    }
  });
}

void RouteGuide::find() {
  engine::VehicleController* nv = nullptr;
  for (auto& v : vehicles_)
    if (v && v->isActiveAndEnabled()) {
      nv = v.get();
      break;
    }
  engine::RoutePath* nr = nullptr;
  for (auto& r : routes_)
    if (r && r->object().activeInHierarchy() && r->points.length() > 0) {
      nr = r.get();
      break;
    }
  if ((!nv || !nr) && rescanCountdown_-- <= 0) {
    rescanCountdown_ = kRescanFrames;
    scan();
  }
  if (nr != route_.get()) {
    route_ = engine::Ref<engine::RoutePath>(nr);
    line_ = nr ? engine::RouteLine(nr->points.items()) : engine::RouteLine();
    tracked_ = false;
    for (Candidate& c : candidates_) c.measured = false;  // measured against the old line
  }
  if (nv != vehicle_.get()) {
    vehicle_ = engine::Ref<engine::VehicleController>(nv);
    tracked_ = false;
  }
}

void RouteGuide::look() {
  Reading r;
  engine::Object& bus = vehicle_->object();
  busAt_ = flat(bus.position());
  Vec3 heading = flat(bus.forward());
  if (heading.length() > 1e-4f) busHeading_ = heading.normalized();
  if (engine::Body* body = bus.get<engine::Body>()) r.speedKmh = flat(body->velocity).length() * kMetresPerSecondToKmh;

  // Where the bus is along the route: near where it was, unless the level
  // moved it (to a stop, say) or it left the road.
  engine::RouteLine::Foot foot = tracked_ ? line_.project(busAt_, along_ - kTrackBehind, along_ + kTrackAhead)
                                          : line_.project(busAt_);
  if (tracked_ && foot.off > kOnRoute) {
    engine::RouteLine::Foot anywhere = line_.project(busAt_);
    if (anywhere.off < foot.off) foot = anywhere;
  }
  along_ = foot.along;
  tracked_ = true;

  // The next target: the nearest ahead along the route of the volumes still
  // to be met that stand on it.
  float best = 0;
  for (Candidate& c : candidates_) {
    engine::BoxCollider* volume = c.volume.get();
    if (!volume || !volume->isActiveAndEnabled()) continue;
    Vec3 at = centreOf(*volume);
    if (!c.measured || at.x != c.measuredAt.x || at.y != c.measuredAt.y || at.z != c.measuredAt.z) {
      c.foot = line_.project(at);
      c.measuredAt = at;
      c.measured = true;
    }
    const engine::RouteLine::Foot& f = c.foot;
    if (f.off > kOnRoute || f.along < along_) continue;
    if (r.target == Target::None || f.along < best) {
      best = f.along;
      r.target = c.kind;
      r.targetAt = flat(at);
    }
  }
  if (r.target != Target::None) r.distance = best - along_ + std::max(0.0f, foot.off - kOffRoad);

  // The way: where the route bends within kTurnAhead (turns by more than
  // kStraightDegrees from its heading here), its heading out of that bend;
  // else its heading kTurnAhead on. Either from the bus's heading, so that
  // a bus turned across the road or the wrong way sees the way back.
  const Vec3 here = line_.directionAt(along_);
  // The looks a metre apart mostly fall on the same leg: its turn is worked
  // out once.
  Vec3 lastDir{};
  float lastTurn = 0;
  bool anyTurn = false;
  auto turnTo = [&](Vec3 dir) {
    if (!anyTurn || dir.x != lastDir.x || dir.y != lastDir.y || dir.z != lastDir.z) {
      lastTurn = degreesFrom(here, dir);
      lastDir = dir;
      anyTurn = true;
    }
    return lastTurn;
  };
  float out = along_ + kTurnAhead;
  for (float s = along_ + kBendStep; s <= along_ + kTurnAhead; s += kBendStep) {
    float bend = turnTo(line_.directionAt(s));
    if (std::abs(bend) <= kStraightDegrees) continue;
    // Through the bend while it keeps turning the same way.
    out = s;
    for (float t = s + kBendStep; t <= s + kTurnAhead; t += kBendStep) {
      float more = turnTo(line_.directionAt(t));
      if ((more > 0) != (bend > 0) || std::abs(more) < std::abs(bend)) break;
      bend = more;
      out = t;
    }
    break;
  }
  const float way = degreesFrom(busHeading_, line_.directionAt(out));
  r.arrowDegrees = way;
  if (std::abs(way) <= kStraightDegrees) r.turn = Turn::Straight;
  else if (std::abs(way) > kBackDegrees) r.turn = Turn::Back;
  else r.turn = way > 0 ? Turn::Right : Turn::Left;
  reading_ = r;
}

float RouteGuide::mapAspect() const {
  float aspect = 1;
  if (engine::Object* m = map.get())
    if (auto* rect = m->get<engine::UiRect>(); rect && rect->size.x > 0) aspect = rect->size.y / rect->size.x;
  return aspect;
}

Vec3 RouteGuide::mapPoint(Vec3 world, float aspect) const {
  Vec3 d = flat(world) - busAt_;
  Vec3 right{busHeading_.z, 0, -busHeading_.x};
  float metres = std::max(1.0f, mapMetres);
  return {kMapBusX + dot(d, right) / metres, kMapBusY - dot(d, busHeading_) / (metres * aspect), 0};
}

void RouteGuide::showMap() {
  engine::Object* m = map.get();
  if (!m) return;
  auto* minimap = m->get<engine::Minimap>();
  auto& pts = minimap->line.items();
  pts.clear();
  const bool guiding = route_.get() && vehicle_.get();
  // The map's shape, asked once for all the points of its line.
  const float aspect = mapAspect();
  if (guiding)
    for (Vec3 p : line_.ahead(along_)) pts.push_back(mapPoint(p, aspect));
  auto place = [&](int child, bool shown, Vec3 at) {
    engine::Object* marker = m->childOrNull(child);
    if (!marker) return;
    marker->setActive(shown);
    if (auto* rect = marker->get<engine::UiRect>(); rect && shown) rect->anchor = at;
  };
  place(kMapBus, guiding, {kMapBusX, kMapBusY, 0});
  Vec3 target = reading_.target != Target::None ? mapPoint(reading_.targetAt, aspect) : Vec3{};
  // Beyond the edge: on the edge, in its direction from the bus.
  float dx = target.x - kMapBusX, dy = target.y - kMapBusY;
  float k = 1;
  if (dx > 0) k = std::min(k, (1 - kMapRim - kMapBusX) / dx);
  if (dx < 0) k = std::min(k, (kMapRim - kMapBusX) / dx);
  if (dy > 0) k = std::min(k, (1 - kMapRim - kMapBusY) / dy);
  if (dy < 0) k = std::min(k, (kMapRim - kMapBusY) / dy);
  place(kMapTarget, reading_.target != Target::None, {kMapBusX + dx * k, kMapBusY + dy * k, 0});
}

void RouteGuide::show() {
  const bool guiding = route_.get() && vehicle_.get();
  if (engine::Object* a = arrow.get()) {
    a->setActive(guiding);
    // The image turns clockwise on screen as its roll goes negative.
    if (guiding) a->setLocalRotation(engine::Quat::euler(0, 0, -reading_.arrowDegrees));
  }
  if (engine::Object* l = label.get()) l->need<engine::Text>().text = labelText(reading_.target, reading_.distance);
  if (engine::Object* s = speedometer.get()) s->need<engine::Text>().text = speedText(reading_.speedKmh);
  showMap();
}

void RouteGuide::lateUpdate() {
  find();
  if (route_.get() && vehicle_.get()) {
    look();
  } else {
    reading_ = {};
    if (engine::VehicleController* v = vehicle_.get())
      if (engine::Body* body = v->object().get<engine::Body>())
        reading_.speedKmh = flat(body->velocity).length() * kMetresPerSecondToKmh;
  }
  show();
}

void RouteGuide::bind(engine::ClassBuilder<RouteGuide>& b) {
  b.field("arrow", &RouteGuide::arrow, engine::need().with("image"))
      .field("label", &RouteGuide::label, engine::need().with("text"))
      .field("speedometer", &RouteGuide::speedometer, engine::need().with("text"))
      .field("map", &RouteGuide::map, engine::need().with("minimap").with("rect").childSlots({kMapBus, kMapTarget}))
      .field("mapMetres", &RouteGuide::mapMetres, engine::need().range(20, 5000));
}
ENGINE_REGISTER(RouteGuide)

}  // namespace game
