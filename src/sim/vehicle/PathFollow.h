#pragma once
// Following a polyline in the ground plane: the point some metres ahead along
// it (for pure-pursuit steering), and the wheel angle that reaches it.
#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace engine::pathfollow {

inline Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Point i of a closed path of n points, for any i: the walks along a path
// reach a lap on either side of it, which needs no division.
inline size_t wrapped(int i, int n) {
  if (i >= n) i -= n;
  else if (i < 0) i += n;
  if (i < 0 || i >= n) i = ((i % n) + n) % n;
  return size_t(i);
}

// The point `ahead` metres along the path from where `pos` stands on the
// leg that ends at point `next` (the leg from `pos` itself when `next` is the
// first point of an open path). Ends at the last point of an open path.
inline Vec3 lookAhead(const std::vector<Vec3>& pts, bool loop, int next, Vec3 pos, float ahead) {
  const int n = static_cast<int>(pts.size());
  if (n == 0) return flat(pos);
  auto at = [&](int i) { return flat(pts[wrapped(i, n)]); };
  pos = flat(pos);
  if (!loop && next >= n) return at(n - 1);
  Vec3 from = (!loop && next == 0) ? pos : at(next - 1);
  Vec3 to = at(next);
  // Where we stand on this leg.
  Vec3 leg = to - from;
  float len = leg.length();
  Vec3 cur = from;
  if (len > 1e-4f) {
    float t = std::clamp(dot(pos - from, leg) / (len * len), 0.0f, 1.0f);
    cur = from + leg * t;
  }
  float left = ahead;
  int i = next;
  for (int guard = 0; guard < n + 1; ++guard) {
    Vec3 target = at(i);
    float d = (target - cur).length();
    if (d >= left) return cur + (target - cur) * (left / std::max(d, 1e-6f));
    left -= d;
    cur = target;
    ++i;
    if (!loop && i >= n) return cur;
  }
  return cur;
}

// Pure pursuit: the wheel angle (radians, positive right) that takes a
// vehicle of `wheelBase` at `pos` heading `fwd` onto an arc through `target`.
inline float pursuitAngle(Vec3 pos, Vec3 fwd, Vec3 target, float wheelBase) {
  fwd = flat(fwd).normalized();
  Vec3 right{fwd.z, 0, -fwd.x};
  Vec3 d = flat(target) - flat(pos);
  float dist = std::max(d.length(), 1.0f);
  float alpha = std::atan2(dot(d, right), dot(d, fwd));
  return std::atan(2.0f * wheelBase * std::sin(alpha) / dist);
}

}  // namespace engine::pathfollow
