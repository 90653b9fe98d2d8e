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

int cellOf(float v) { return static_cast<int>(std::floor(v / StaticCasts::kCell)); }
int64_t keyOf(int cx, int cz) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cz); }

}  // namespace

struct StaticCasts::Entry {
  BoxCollider* collider = nullptr;  // one of the two
  CameraBlocker* blocker = nullptr;

  // What the box was last worked out from.
  bool placed = false;
  uint64_t pose = 0, bodies = 0;
  Vec3 center{}, size{};
  bool standsStill = false;  // a collider of no moving body, or a blocker
  bool finite = false;       // its box is made of numbers (a box that is not stops nothing)

  // The box in the world: centre, unit axes, half sizes, and its bounds.
  Vec3 c{}, ax[3]{}, h{};
  Vec3 lo{}, hi{};

  // The cells it is listed in (none while large or not finite), and
  // whether it is in the list of large ones.
  std::vector<int64_t> cells;
  bool large = false;
  uint64_t seen = 0;    // the query that last looked at it
  uint64_t joined = 0;  // when it joined, to keep answers in that order

  Object& object() const { return collider ? collider->object() : blocker->object(); }
  const void* key() const { return collider ? static_cast<const void*>(collider) : static_cast<const void*>(blocker); }
  bool forCameraOnly() const { return blocker != nullptr; }
  void place(uint64_t poseNow, Vec3 centerNow, Vec3 sizeNow);
};

void StaticCasts::Entry::place(uint64_t poseNow, Vec3 centerNow, Vec3 sizeNow) {
  const Object& o = object();
  placed = true;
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

StaticCasts::StaticCasts() = default;
StaticCasts::~StaticCasts() = default;

void StaticCasts::add(std::unique_ptr<Entry> e) {
  const void* key = e->key();
  if (index_.count(key)) return;
  e->joined = ++joined_;
  index_[key] = entries_.size();
  unlisted_.push_back(e.get());
  entries_.push_back(std::move(e));
}

void StaticCasts::remove(const void* key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  const size_t i = it->second;
  index_.erase(it);
  Entry* e = entries_[i].get();
  unlist(*e);
  unlisted_.erase(std::remove(unlisted_.begin(), unlisted_.end(), e), unlisted_.end());
  if (i + 1 != entries_.size()) {
    entries_[i] = std::move(entries_.back());
    index_[entries_[i]->key()] = i;
  }
  entries_.pop_back();
}

void StaticCasts::track(BoxCollider& c, bool on) {
  if (!on) return remove(&c);
  auto e = std::make_unique<Entry>();
  e->collider = &c;
  add(std::move(e));
}

void StaticCasts::track(CameraBlocker& b, bool on) {
  if (!on) return remove(&b);
  auto e = std::make_unique<Entry>();
  e->blocker = &b;
  add(std::move(e));
}

void StaticCasts::unlist(Entry& e) const {
  for (int64_t k : e.cells) {
    auto it = grid_.find(k);
    if (it == grid_.end()) continue;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &e), v.end());
    if (v.empty()) grid_.erase(it);
  }
  e.cells.clear();
  if (e.large) large_.erase(std::remove(large_.begin(), large_.end(), &e), large_.end());
  e.large = false;
}

void StaticCasts::list(Entry& e) const {
  unlist(e);
  if (!e.finite) return;
  const int x0 = cellOf(e.lo.x), x1 = cellOf(e.hi.x), z0 = cellOf(e.lo.z), z1 = cellOf(e.hi.z);
  if (x1 - x0 >= kLargeCells || z1 - z0 >= kLargeCells) {
    e.large = true;
    large_.push_back(&e);
    return;
  }
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      e.cells.push_back(keyOf(x, z));
      grid_[keyOf(x, z)].push_back(&e);
    }
}

void StaticCasts::keepPlaced(Entry& e) const {
  const Vec3 center = e.collider ? e.collider->center : e.blocker->center;
  const Vec3 size = e.collider ? e.collider->size : e.blocker->size;
  const uint64_t pose = poseKey(e.object());
  if (e.placed && e.pose == pose && e.center == center && e.size == size) return;
  e.place(pose, center, size);
  list(e);
}

void StaticCasts::catchUp() const {
  // New ones are listed where they stand now.
  for (Entry* e : unlisted_) keepPlaced(*e);
  unlisted_.clear();
  // A few more, in turn, are looked at again wherever they are listed.
  for (int i = 0; i < kRecheckedPerQuery && !entries_.empty(); ++i) {
    cursor_ = (cursor_ + 1) % entries_.size();
    keepPlaced(*entries_[cursor_]);
  }
}

bool StaticCasts::stops(Entry& e, CastFor what) const {
  if (e.forCameraOnly() && what != CastFor::Camera) return false;
  const Object& o = e.object();
  if (o.destroyed() || !o.activeInHierarchy()) return false;
  if (e.collider && e.collider->trigger) return false;  // read live: a flag the game sets counts at once
  if (e.bodies != bodyGeneration_) {
    const Body* b = e.collider ? e.collider->attachedBody() : nullptr;
    e.standsStill = !b || !b->isActiveAndEnabled();
    e.bodies = bodyGeneration_;
  }
  if (!e.standsStill) return false;
  keepPlaced(e);
  return e.finite;
}

std::vector<StaticCasts::Entry*> StaticCasts::near(Vec3 lo, Vec3 hi, CastFor what) const {
  catchUp();
  const uint64_t query = ++queries_;
  std::vector<Entry*> found;
  auto consider = [&](Entry* e) {
    if (e->seen == query) return;
    e->seen = query;
    found.push_back(e);
  };
  // A box that spans more cells than there are in the way is looked for
  // among the listed ones, not cell by cell.
  const int x0 = cellOf(lo.x), x1 = cellOf(hi.x), z0 = cellOf(lo.z), z1 = cellOf(hi.z);
  if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<int64_t>(grid_.size())) {
    for (auto& [k, v] : grid_)
      for (Entry* e : v) consider(e);
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z)
        if (auto it = grid_.find(keyOf(x, z)); it != grid_.end())
          for (Entry* e : it->second) consider(e);
  }
  for (Entry* e : large_) consider(e);
  // Looked at now: one that has moved is kept only if it is still in the way.
  std::vector<Entry*> out;
  for (Entry* e : found)
    if (stops(*e, what) && !(e->hi.x < lo.x || e->lo.x > hi.x || e->hi.y < lo.y || e->lo.y > hi.y ||
                             e->hi.z < lo.z || e->lo.z > hi.z))
      out.push_back(e);
  std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->joined < b->joined; });
  return out;
}

std::optional<CastHit> StaticCasts::sphereCast(Vec3 from, Vec3 to, float radius, CastFor what) const {
  radius = std::max(0.0f, radius);
  const Vec3 d = to - from;
  const float length = d.length();
  const Vec3 lo{std::min(from.x, to.x) - radius, std::min(from.y, to.y) - radius, std::min(from.z, to.z) - radius};
  const Vec3 hi{std::max(from.x, to.x) + radius, std::max(from.y, to.y) + radius, std::max(from.z, to.z) + radius};
  std::optional<CastHit> best;
  float bestT = std::numeric_limits<float>::infinity();
  for (Entry* ep : near(lo, hi, what)) {
    const Entry& e = *ep;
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
    // Of two met at once, the one that joined first (they come in that order).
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
  const Vec3 r{radius, radius, radius};
  for (Entry* ep : near(centre - r, centre + r, what)) {
    const Entry& e = *ep;
    // The box's nearest point to the centre.
    const Vec3 rel = centre - e.c;
    const float half[3] = {e.h.x, e.h.y, e.h.z};
    float outside2 = 0;
    for (int i = 0; i < 3; ++i) {
      const float beyond = std::abs(dot(rel, e.ax[i])) - half[i];
      if (beyond > 0) outside2 += beyond * beyond;
    }
    if (outside2 <= radius * radius) return &e.object();
  }
  return nullptr;
}

}  // namespace engine
