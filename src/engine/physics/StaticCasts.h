#pragma once
// Ray and sphere casts against what stands still: the solid box colliders
// that no body moves (walls, buildings, kerbs, the depot) and the camera
// blockers (canopies, tree crowns: things only a camera is kept out of), as
// boxes in space with their rotation, scale and height. Trigger colliders
// and the colliders of a body (the bus, traffic) are never hit: they move,
// or they are not there to stop anything.
//
// The world keeps one. Colliders and blockers are in it while enabled on an
// object active in the hierarchy, listed in the cells of a grid over the
// ground that their boxes cover, so that a cast looks only at what is near
// its way. A box is worked out again when a cast comes near it and its
// object or an ancestor has moved, been scaled or rearranged, or its size
// has changed; a few more are looked at again at every query, in turn, so
// that one moved far from where it stood is found where it went soon after
// (these are the things that stand still: few ever move).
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

  // The grid's cells: a street's width, so that a camera's cast (15 to 25 m)
  // looks at a few cells.
  static constexpr float kCell = 16.0f;
  // A box wider than this many cells (the ground, a long kerb) is kept in a
  // list of its own that every query looks at, not in every cell it covers.
  static constexpr int kLargeCells = 32;
  // Boxes looked at again at each query, whether near it or not.
  static constexpr int kRecheckedPerQuery = 8;

 private:
  struct Entry;
  void add(std::unique_ptr<Entry> e);
  void remove(const void* key);
  void list(Entry& e) const;
  void unlist(Entry& e) const;
  // Placed where it stands now (listed again if it has moved).
  void keepPlaced(Entry& e) const;
  // The new boxes placed, and a few others looked at again.
  void catchUp() const;
  // Whether it stops a cast of this kind now, placed where it stands.
  bool stops(Entry& e, CastFor what) const;
  // What may stop a query within these bounds, each once, in the order they joined.
  std::vector<Entry*> near(Vec3 lo, Vec3 hi, CastFor what) const;

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const void*, size_t> index_;
  uint64_t bodyGeneration_ = 1;
  uint64_t joined_ = 0;
  mutable std::unordered_map<int64_t, std::vector<Entry*>> grid_;
  mutable std::vector<Entry*> large_, unlisted_;
  mutable size_t cursor_ = 0;
  mutable uint64_t queries_ = 0;
};

}  // namespace engine
