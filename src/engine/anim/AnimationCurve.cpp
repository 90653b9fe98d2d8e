/*
 * Interpolates linearly between keys and holds the first or last value outside their range;
 * evaluate searches by halves, so keys must be sorted by time beforehand.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

void AnimationCurve::sort() {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  // The end checks above leave t between the first and last key times, so hi has a key before it.
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  float u = (t - lo->time) / span;
  return lo->value + (hi->value - lo->value) * u;
}

}  // namespace engine
