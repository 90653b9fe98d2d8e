/*
 * Rates a completed run against its route's par time and keeps the best rating per mode and level
 * in the store.
 */
#include "state/StarRule.h"

#include <cmath>

#include "sim/vehicle/RoutePath.h"

namespace game::stars {

// With par 100, a run without hits earns 3 stars at 100 s and 2 at 101 s; three hits still earn 2
// up to 150 s, a fourth leaves 1.
int starsFor(double seconds, int hits, double par) {
  if (hits <= 0 && seconds <= par) return kMost;
  if (hits <= kTwoStarHits && seconds <= par * kTwoStarSlack) return 2;
  return 1;
}

double parTime(const engine::RoutePath& route) {
  const auto& points = route.points.items();
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).length();
  double standing = 0;
  for (int i = 0; i < route.points.length(); ++i) standing += std::max(0.0f, route.waitAt(i));
  return length / kParSpeed + standing;
}

int bestStars(const engine::Store& store, const keys::ModeProgress& mode, int level) {
  return store.getInt(keys::indexed(mode.bestStarsPrefix, level));
}

bool keepBest(engine::Store& store, const keys::ModeProgress& mode, int level, int stars) {
  // An equal rating writes nothing either.
  if (stars <= bestStars(store, mode, level)) return false;
  store.setInt(keys::indexed(mode.bestStarsPrefix, level), stars);
  return true;
}

}  // namespace game::stars
