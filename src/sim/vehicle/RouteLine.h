#pragma once
// A route's points as one line in the ground plane, measured along its
// length: where a point stands along it (the foot of the nearest leg), the
// point and the heading at a distance along it, and the part still ahead.
// Heights are dropped: the levels are flat and a volume's centre sits above
// the road.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class RouteLine {
 public:
  RouteLine() = default;
  explicit RouteLine(const std::vector<Vec3>& points);

  // Where a point stands against the line.
  struct Foot {
    float along = 0;  // metres from the first point to the foot
    float off = 0;    // metres from the point to the foot
    Vec3 at{};        // the foot itself
  };

  bool empty() const { return points_.empty(); }
  float length() const { return along_.empty() ? 0.0f : along_.back(); }
  const std::vector<Vec3>& points() const { return points_; }

  // The foot on the nearest leg of the whole line.
  Foot project(Vec3 p) const;
  // The foot on the nearest of the legs that reach into [from, to] metres
  // along: a vehicle's place found near where it was, so that a road passing
  // close to another part of the route does not pull it there.
  Foot project(Vec3 p, float from, float to) const;
  // The point `along` metres from the first (clamped to the line).
  Vec3 pointAt(float along) const;
  // The unit heading of the leg `along` metres from the first (the first or
  // last leg beyond the ends); zero for a line of fewer than two points.
  Vec3 directionAt(float along) const;
  // The line from `along` metres on to its last point, starting at pointAt(along).
  std::vector<Vec3> ahead(float along) const;

 private:
  // The leg that holds `along`: the index of its first point.
  int legAt(float along) const;

  std::vector<Vec3> points_;  // flat
  std::vector<float> along_;  // metres from the first point to each point
  std::vector<Vec3> headings_;  // of each leg, as directionAt() gives it
};

}  // namespace engine
