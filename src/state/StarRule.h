#pragma once
// The star rule: what a completed level's run earns, from its time and the
// hits the bus took, against the level's par time.
//
//   3 stars: not one hit, and within par;
//   2 stars: at most kTwoStarHits hits, and within kTwoStarSlack times par;
//   1 star:  completed.
//
// Finishing always earns a star, so no player leaves a level with nothing;
// the third is for the clean run on time that a good bus driver makes, the
// second forgives a scrape or two and a slower pace. Par comes from the
// level's own route (what the autopilot follows), so a longer route or a
// longer stop never makes a level harder to rate well: the route's length at
// kParSpeed, plus the seconds its points stand still (the stops, the
// boarding, the ending).
#include "engine/store/Store.h"
#include "state/Keys.h"

namespace engine {
class RoutePath;
}

namespace game::stars {

inline constexpr int kMost = 3;
inline constexpr int kTwoStarHits = 3;
inline constexpr double kTwoStarSlack = 1.5;
// A careful driver's average through the town, slowing for every bend,
// crossing, red light and stop: about 16 km/h. The autopilot, which drives
// that way and never touches anything, finishes every level within it.
inline constexpr float kParSpeed = 4.5f;  // m/s

// 1 to 3 stars for a completed run of `seconds` with `hits` against `par`.
int starsFor(double seconds, int hits, double par);
// The level's par time in seconds, from its route.
double parTime(const engine::RoutePath& route);
// The best rating of a mode's level so far (0 before its first completion).
int bestStars(const engine::Store& store, const keys::ModeProgress& mode, int level);
// Keeps the run's rating when it beats the best so far (a worse run leaves
// it); true when it wrote.
bool keepBest(engine::Store& store, const keys::ModeProgress& mode, int level, int stars);

}  // namespace game::stars
