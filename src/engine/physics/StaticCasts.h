#pragma once
// Ray and sphere casts against what stands still: the solid box colliders
// that no body moves (walls, buildings, kerbs, the depot) and the camera
// blockers (canopies, tree crowns: things only a camera is kept out of), as
// boxes in space with their rotation, scale and height. Trigger colliders
// and the colliders of a body (the bus, traffic) are never hit: they move,
// or they are not there to stop anything.
//
// The world keeps one. Colliders and blockers are in it while enabled on an
// object active in the hierarchy; a box is worked out again only when its
// object or an ancestor moved, was scaled or rearranged, or its size changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class BoxCollider;
class CameraBlocker;
class Object;

// What a cast stops at.
enum class CastFor {
  Bodies,  // solid static colliders: what a body would run into
  Camera,  // those and the camera blockers
};

struct CastHit {
  float distance = 0;         // how far the centre went before it touched; 0: it started touching
  Vec3 position{};            // the centre there
  Vec3 normal{};              // unit, out of the face touched (against the cast when it started inside)
  Object* object = nullptr;   // the collider's or blocker's object
};

class StaticCasts {
 public:
  StaticCasts();
  ~StaticCasts();
  StaticCasts(const StaticCasts&) = delete;
  StaticCasts& operator=(const StaticCasts&) = delete;

  void track(BoxCollider& c, bool on);
  void track(CameraBlocker& b, bool on);
  // A body came or went (enabled, disabled, destroyed): which colliders
  // stand still is looked at again.
  void bodiesChanged() { ++bodyGeneration_; }

  // The first thing a sphere of `radius` meets going from `from` to `to`.
  // The sphere is swept as the box grown by the radius on every side, so
  // past a box's edges and corners it may stop up to (sqrt(3) - 1) * radius
  // early, never late; a radius of 0 is an exact ray.
  std::optional<CastHit> sphereCast(Vec3 from, Vec3 to, float radius, CastFor what) const;
  std::optional<CastHit> raycast(Vec3 from, Vec3 to, CastFor what) const { return sphereCast(from, to, 0, what); }
  // The first thing a sphere there overlaps (exactly), or null.
  Object* overlapping(Vec3 centre, float radius, CastFor what) const;

  size_t tracked() const { return entries_.size(); }

 private:
  struct Entry;
  // The entry's box as things stand now; false when it stops nothing.
  bool refresh(Entry& e) const;
  void add(std::unique_ptr<Entry> e, const void* key);
  void remove(const void* key);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const void*, size_t> index_;
  uint64_t bodyGeneration_ = 1;
};

}  // namespace engine
