#include "sim/vehicle/RouteLine.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

RouteLine::RouteLine(const std::vector<Vec3>& points) {
  points_.reserve(points.size());
  along_.reserve(points.size());
  float total = 0;
  for (const Vec3& p : points) {
    Vec3 q = flat(p);
    if (!points_.empty()) total += (q - points_.back()).length();
    points_.push_back(q);
    along_.push_back(total);
  }
  // Each leg's heading, as the display asks for them many times a frame. A
  // leg of no length (a point written twice) takes the heading of the next
  // leg that has one, else of the last before it.
  const size_t legs = points_.size() < 2 ? 0 : points_.size() - 1;
  headings_.assign(legs, Vec3{});
  for (size_t i = 0; i < legs; ++i) {
    bool found = false;
    for (size_t j = i; j + 1 < points_.size() && !found; ++j)
      if (along_[j + 1] - along_[j] > 1e-4f) {
        headings_[i] = (points_[j + 1] - points_[j]).normalized();
        found = true;
      }
    for (size_t j = i; j-- > 0 && !found;)
      if (along_[j + 1] - along_[j] > 1e-4f) {
        headings_[i] = (points_[j + 1] - points_[j]).normalized();
        found = true;
      }
  }
}

RouteLine::Foot RouteLine::project(Vec3 p) const {
  return project(p, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
}

RouteLine::Foot RouteLine::project(Vec3 p, float from, float to) const {
  Foot best;
  if (points_.empty()) return best;
  p = flat(p);
  if (points_.size() == 1) return {0, (p - points_[0]).length(), points_[0]};
  float bestOff = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    if (along_[i + 1] < from || along_[i] > to) continue;
    Vec3 a = points_[i], leg = points_[i + 1] - a;
    float len2 = dot(leg, leg);
    float t = len2 > 1e-8f ? std::clamp(dot(p - a, leg) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 at = a + leg * t;
    float off = (p - at).length();
    if (off < bestOff) {
      bestOff = off;
      best = {along_[i] + (along_[i + 1] - along_[i]) * t, off, at};
    }
  }
  // No leg reaches into the window: the whole line.
  if (bestOff == std::numeric_limits<float>::infinity()) return project(p);
  return best;
}

int RouteLine::legAt(float along) const {
  // The first point beyond `along` ends the leg; the last leg past the end.
  auto it = std::upper_bound(along_.begin(), along_.end(), along);
  int end = static_cast<int>(it - along_.begin());
  return std::clamp(end - 1, 0, static_cast<int>(points_.size()) - 2);
}

Vec3 RouteLine::pointAt(float along) const {
  if (points_.empty()) return {};
  if (points_.size() == 1 || along <= 0) return points_.front();
  if (along >= length()) return points_.back();
  int i = legAt(along);
  float span = along_[size_t(i) + 1] - along_[size_t(i)];
  float t = span > 1e-6f ? (along - along_[size_t(i)]) / span : 0.0f;
  return lerp(points_[size_t(i)], points_[size_t(i) + 1], t);
}

Vec3 RouteLine::directionAt(float along) const {
  if (points_.size() < 2) return {};
  return headings_[size_t(legAt(std::clamp(along, 0.0f, length())))];
}

std::vector<Vec3> RouteLine::ahead(float along) const {
  std::vector<Vec3> out;
  if (points_.empty()) return out;
  out.push_back(pointAt(along));
  for (size_t i = 0; i < points_.size(); ++i)
    if (along_[i] > along) out.push_back(points_[i]);
  return out;
}

}  // namespace engine
