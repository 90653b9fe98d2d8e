#include "engine/physics/StaticCasts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Numbers.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CameraBlocker.h"

namespace engine {

namespace {

// A direction this short along an axis runs parallel to the box's faces
// across it (it cannot reach them within the cast).
constexpr float kParallel = 1e-9f;

// Where an object and everything above it stand, as one number: it changes
// when any of them moves, turns, is scaled or is put under another parent.
uint64_t poseKey(const Object& o) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (const Object* x = &o; x; x = x->parent()) {
    mix(reinterpret_cast<uintptr_t>(x));
    mix(x->poseVersion());
    Vec3 s = x->localScale();
    mix(bitCast<uint32_t>(s.x));
    mix(bitCast<uint32_t>(s.y));
    mix(bitCast<uint32_t>(s.z));
  }
  return h;
}

}  // namespace

struct StaticCasts::Entry {
  BoxCollider* collider = nullptr;  // one of the two
  CameraBlocker* blocker = nullptr;

  // What the box was last worked out from.
  bool known = false;
  uint64_t pose = 0, bodies = 0;
  Vec3 center{}, size{};
  bool standsStill = false;  // a collider of no moving body, or a blocker
  bool finite = false;       // its box is made of numbers (a box that is not stops nothing)

  // The box in the world: centre, unit axes, half sizes, and its bounds.
  Vec3 c{}, ax[3]{}, h{};
  Vec3 lo{}, hi{};

  Object& object() const;
  bool forCameraOnly() const { return blocker != nullptr; }
  void place(uint64_t poseNow, Vec3 centerNow, Vec3 sizeNow);
};

Object& StaticCasts::Entry::object() const {
  return collider ? collider->object() : blocker->object();
}

StaticCasts::StaticCasts() = default;
StaticCasts::~StaticCasts() = default;

void StaticCasts::add(std::unique_ptr<Entry> e, const void* key) {
  if (index_.count(key)) return;
  index_[key] = entries_.size();
  entries_.push_back(std::move(e));
}

void StaticCasts::remove(const void* key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  size_t i = it->second;
  index_.erase(it);
  if (i + 1 != entries_.size()) {
    entries_[i] = std::move(entries_.back());
    const Entry& moved = *entries_[i];
    index_[moved.collider ? static_cast<const void*>(moved.collider) : static_cast<const void*>(moved.blocker)] = i;
  }
  entries_.pop_back();
}

void StaticCasts::track(BoxCollider& c, bool on) {
  if (!on) return remove(&c);
  auto e = std::make_unique<Entry>();
  e->collider = &c;
  add(std::move(e), &c);
}

void StaticCasts::track(CameraBlocker& b, bool on) {
  if (!on) return remove(&b);
  auto e = std::make_unique<Entry>();
  e->blocker = &b;
  add(std::move(e), &b);
}

void StaticCasts::Entry::place(uint64_t poseNow, Vec3 centerNow, Vec3 sizeNow) {
  const Object& o = object();
  pose = poseNow;
  center = centerNow;
  size = sizeNow;
  const Vec3 s = o.lossyScale();
  const Quat r = o.rotation();
  c = o.position() + r * Vec3{center.x * s.x, center.y * s.y, center.z * s.z};
  ax[0] = r * Vec3{1, 0, 0};
  ax[1] = r * Vec3{0, 1, 0};
  ax[2] = r * Vec3{0, 0, 1};
  h = {std::abs(size.x * s.x) * 0.5f, std::abs(size.y * s.y) * 0.5f, std::abs(size.z * s.z) * 0.5f};
  const Vec3 reach{std::abs(ax[0].x) * h.x + std::abs(ax[1].x) * h.y + std::abs(ax[2].x) * h.z,
                   std::abs(ax[0].y) * h.x + std::abs(ax[1].y) * h.y + std::abs(ax[2].y) * h.z,
                   std::abs(ax[0].z) * h.x + std::abs(ax[1].z) * h.y + std::abs(ax[2].z) * h.z};
  lo = c - reach;
  hi = c + reach;
  finite = std::isfinite(c.x + c.y + c.z + reach.x + reach.y + reach.z);
}

bool StaticCasts::refresh(Entry& e) const {
  const Object& o = e.object();
  if (o.destroyed() || !o.activeInHierarchy()) return false;
  if (e.collider && e.collider->trigger) return false;  // read live: a flag the game sets counts at once
  if (!e.known || e.bodies != bodyGeneration_) {
    const Body* b = e.collider ? e.collider->attachedBody() : nullptr;
    e.standsStill = !b || !b->isActiveAndEnabled();
    e.bodies = bodyGeneration_;
  }
  const Vec3 center = e.collider ? e.collider->center : e.blocker->center;
  const Vec3 size = e.collider ? e.collider->size : e.blocker->size;
  const uint64_t pose = poseKey(o);
  if (!e.known || e.pose != pose || !(e.center == center) || !(e.size == size)) e.place(pose, center, size);
  e.known = true;
  return e.standsStill && e.finite;
}

std::optional<CastHit> StaticCasts::sphereCast(Vec3 from, Vec3 to, float radius, CastFor what) const {
  radius = std::max(0.0f, radius);
  const Vec3 d = to - from;
  const float length = d.length();
  const Vec3 segLo{std::min(from.x, to.x) - radius, std::min(from.y, to.y) - radius, std::min(from.z, to.z) - radius};
  const Vec3 segHi{std::max(from.x, to.x) + radius, std::max(from.y, to.y) + radius, std::max(from.z, to.z) + radius};
  std::optional<CastHit> best;
  float bestT = std::numeric_limits<float>::infinity();
  for (const auto& ep : entries_) {
    Entry& e = *ep;
    if (e.forCameraOnly() && what != CastFor::Camera) continue;
    if (!refresh(e)) continue;
    if (e.hi.x < segLo.x || e.lo.x > segHi.x || e.hi.y < segLo.y || e.lo.y > segHi.y || e.hi.z < segLo.z ||
        e.lo.z > segHi.z)
      continue;
    // In the box's own frame, against the box grown by the radius: the
    // segment is inside it between tEnter and tLeave (slabs).
    const Vec3 rel = from - e.c;
    const float half[3] = {e.h.x + radius, e.h.y + radius, e.h.z + radius};
    float tEnter = -std::numeric_limits<float>::infinity(), tLeave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    bool missed = false;
    for (int i = 0; i < 3 && !missed; ++i) {
      const float o = dot(rel, e.ax[i]);
      const float v = dot(d, e.ax[i]);
      if (std::abs(v) < kParallel) {
        missed = std::abs(o) > half[i];
        continue;
      }
      float t1 = (-half[i] - o) / v, t2 = (half[i] - o) / v;
      // Entering through the face whose outward normal faces the cast.
      float sign = -1;
      if (t1 > t2) {
        std::swap(t1, t2);
        sign = 1;
      }
      if (t1 > tEnter) {
        tEnter = t1;
        enterAxis = i;
        enterSign = sign;
      }
      tLeave = std::min(tLeave, t2);
      missed = tEnter > tLeave;
    }
    if (missed || tLeave < 0 || tEnter > 1) continue;
    const float t = std::max(0.0f, tEnter);
    if (t >= bestT) continue;
    bestT = t;
    CastHit hit;
    hit.distance = t * length;
    hit.position = from + d * t;
    hit.normal = tEnter >= 0 && enterAxis >= 0 ? e.ax[enterAxis] * enterSign : (length > 0 ? d * (-1.0f / length) : Vec3{});
    hit.object = &e.object();
    best = hit;
  }
  return best;
}

Object* StaticCasts::overlapping(Vec3 centre, float radius, CastFor what) const {
  radius = std::max(0.0f, radius);
  for (const auto& ep : entries_) {
    Entry& e = *ep;
    if (e.forCameraOnly() && what != CastFor::Camera) continue;
    if (!refresh(e)) continue;
    // The box's nearest point to the centre.
    const Vec3 rel = centre - e.c;
    const float half[3] = {e.h.x, e.h.y, e.h.z};
    float outside2 = 0;
    for (int i = 0; i < 3; ++i) {
      const float o = dot(rel, e.ax[i]);
      const float beyond = std::abs(o) - half[i];
      if (beyond > 0) outside2 += beyond * beyond;
    }
    if (outside2 <= radius * radius) return &e.object();
  }
  return nullptr;
}

}  // namespace engine
