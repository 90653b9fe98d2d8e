#pragma once
// Where a solid box stands on the ground: a rectangle in the ground plane,
// turned to its object's heading, with the heights it covers. Traffic looks
// along its way for the footprints of buses, cars and walls so that it stops
// before them instead of driving into them; pedestrians wait while a bus's
// footprint lies across their path.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

struct Footprint {
  Vec3 centre{};       // in the ground plane (y 0)
  Vec3 along{0, 0, 1};  // unit, flat: the way its length runs
  float halfWidth = 0, halfLength = 0;
  float bottom = 0, top = 0;  // world heights it covers

  // A collider's box as it stands now (its object turned about Y only, as
  // everything on the road is).
  static Footprint of(const BoxCollider& c) {
    const Object& o = c.object();
    Vec3 s = o.lossyScale();
    Quat r = o.rotation();
    Vec3 mid = o.position() + r * Vec3{c.center.x * s.x, c.center.y * s.y, c.center.z * s.z};
    Vec3 fwd = r * Vec3{0, 0, 1};
    Footprint f;
    f.centre = {mid.x, 0, mid.z};
    f.along = Vec3{fwd.x, 0, fwd.z}.normalized();
    if (f.along.length() < 0.5f) f.along = {0, 0, 1};  // standing on its nose: seen from above, as it lies
    f.halfWidth = std::abs(c.size.x * s.x) * 0.5f;
    f.halfLength = std::abs(c.size.z * s.z) * 0.5f;
    float halfHeight = std::abs(c.size.y * s.y) * 0.5f;
    f.bottom = mid.y - halfHeight;
    f.top = mid.y + halfHeight;
    return f;
  }

  // The first solid collider of an object that takes part now (enabled, on
  // an active object); none for one that has none.
  static std::optional<Footprint> ofSolid(const Object& o) {
    for (const auto& c : o.components())
      if (auto* b = dynamic_cast<const BoxCollider*>(c.get()); b && !b->trigger && b->isActiveAndEnabled()) return of(*b);
    return std::nullopt;
  }

  // To the right of `along`.
  Vec3 side() const { return {along.z, 0, -along.x}; }
  // Far enough from its centre to reach any corner.
  float radius() const { return std::sqrt(halfWidth * halfWidth + halfLength * halfLength); }

  // The same rectangle where an object that carries it stands at `pos`
  // facing `fwd`, given where it stands now (its collider's offset kept).
  Footprint movedWith(Vec3 objectNow, Vec3 fwdNow, Vec3 pos, Vec3 fwd) const {
    Vec3 d = centre - Vec3{objectNow.x, 0, objectNow.z};
    Vec3 rightNow{fwdNow.z, 0, -fwdNow.x};
    float ahead = dot(d, fwdNow), aside = dot(d, rightNow);
    Footprint f = *this;
    f.along = Vec3{fwd.x, 0, fwd.z}.normalized();
    f.centre = Vec3{pos.x, 0, pos.z} + f.along * ahead + f.side() * aside;
    return f;
  }

  // Whether two share at least `atLeast` metres of height: sharing less, the
  // physics lets them pass over each other (a bus on a road slab).
  bool sharesHeight(const Footprint& o, float atLeast) const {
    return std::min(top, o.top) - std::max(bottom, o.bottom) >= atLeast;
  }

  // Whether the two rectangles overlap in the ground plane (separating axes).
  bool overlaps(const Footprint& o) const {
    Vec3 d = o.centre - centre;
    const Vec3 axes[4] = {along, side(), o.along, o.side()};
    for (Vec3 a : axes) {
      float mine = halfLength * std::abs(dot(along, a)) + halfWidth * std::abs(dot(side(), a));
      float theirs = o.halfLength * std::abs(dot(o.along, a)) + o.halfWidth * std::abs(dot(o.side(), a));
      if (std::abs(dot(d, a)) > mine + theirs) return false;
    }
    return true;
  }
};

}  // namespace engine
