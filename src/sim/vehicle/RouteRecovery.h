#pragma once
// Putting the player's bus back on its route when it has left the road and
// cannot get back by itself (wedged between a tree and a building, say). The
// recover control does it at once; a bus that has stood off its route for
// kStuckSeconds of game time gets it by itself. The screen fades out, the bus
// is set down at rest on the nearest point of the active route's line (the
// RoutePath active in the hierarchy, as the route driver follows it), facing
// along the route, clear of any traffic standing there, and the screen fades
// in again. Nothing of the level is touched: its clock, keys, passengers and
// checkpoints stay as they are. Each recovery is counted (`recoveries`) and
// logged as "recovered the bus to route point N", N the route point that
// starts the leg the bus was set down on.
//
// The nearest point is looked for on the part of the route the bus has got
// to, driving along it (or where the level put it): a recovery never takes
// it further along than that. A bus that cut across a park to a later street
// of its route, or ran straight on past a bend into a wall, goes back to
// where it left the route, facing the way it came, and no stop, check or
// corner of the route is skipped by getting stuck.
//
// While the level holds the bus (at a stop, the toll, a finish, a pause, a
// failed level), a cut-scene plays or time stands still, a press is refused
// with the reason in the log, and standing still does not count as stuck:
// otherwise a press could skip a stop's wait.
//
// It sits on the recover control of a level's HUD, one for whichever bus
// the player drives (the active vehicle marked as the player's), and counts
// only while its HUD shows (not in intros nor over a finish).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sim/vehicle/RouteLine.h"

namespace engine {

class CutscenePlayer;
class RoutePath;
class VehicleController;

class RouteRecovery : public Behaviour {
 public:
  // Farther than this from the route's line the bus is out of its lane: the
  // levels' lanes are 5 to 7 m wide with the route down the middle of the
  // bus's lane, so from here on the bus stands at least half its width
  // outside it (on the pavement, in a verge, against a building).
  static constexpr float kOffRoute = 5.0f;
  // Not getting anywhere: it stays within this many metres of where it was
  // when the count began. Over kStuckSeconds that is an average speed under
  // 0.2 m/s, while a bus held against a wall under throttle, thrown back a
  // little by each knock and driven in again, rocks by less than a metre; a
  // bus driving away leaves it in well under a second.
  static constexpr float kWander = 1.5f;
  // Seconds of game time off the route and standing before it is recovered
  // without a press.
  static constexpr double kStuckSeconds = 8;
  // The fade out and the fade in, in seconds each (unscaled: it is the
  // screen's, and must end even if the game is paused meanwhile).
  static constexpr float kFadeOut = 0.35f;
  static constexpr float kFadeIn = 0.35f;
  // Moved farther than this (metres) from one frame to the next, the bus was
  // put there (by the level, at its start or a stop): it has got as far
  // along the route as where it stands. Driving it moves a few at most.
  static constexpr float kPlaced = 10.0f;
  // Driving along the route: on it, heading within this many degrees of
  // the route's way, as a driver following it keeps to. A bus running
  // straight on past a bend (or slid round by the wall it grazes) parts
  // from it by more within a few metres, and gets no further by it.
  static constexpr float kAlongDegrees = 10.0f;
  // How far either side of where it has got to the bus is looked for on the
  // route as it drives (so that another part of the route passing close by
  // does not count): a second of driving at any speed.
  static constexpr float kProgressWindow = 50.0f;
  // Metres kept between the bus set down and any traffic car, all round.
  static constexpr float kClearance = 1.0f;
  // A car standing on the spot: the bus goes this far along the route at a
  // time, forwards and backwards, to the nearest free spot within kNudgeReach.
  static constexpr float kNudgeStep = 1.0f;
  static constexpr float kNudgeReach = 60.0f;

  ObjectRef fade;          // optional: a full-screen image whose alpha fades the screen
  int32_t recoveries = 0;  // buses put back on the route so far in this scene

  // The recover control: starts a recovery, or writes in the log why not.
  void Recover();
  // The same, for callers that want the answer: empty when the recovery has
  // started, else why it cannot ("the level is holding the bus", ...).
  std::string request();

  enum class Phase { Idle, FadingOut, FadingIn };
  Phase phase() const { return phase_; }
  bool recovering() const { return phase_ != Phase::Idle; }
  // Seconds of game time the bus has stood off its route so far.
  double stuckFor() const { return stuckFor_; }
  // Metres along the route the bus has got to.
  float reached() const { return reached_; }
  // Why the bus may not be recovered now, or empty.
  std::string refusal();
  // Every recovery made in this process, in any world (the soak counts them).
  static uint64_t total();

  void start() override;
  void update() override;
  void onDisable() override;

  static void bind(ClassBuilder<RouteRecovery>& b);

 private:
  void scan();
  VehicleController* vehicle();
  RoutePath* route();
  bool cutscenePlaying();
  // The route's line, measured again only when its points are not those it was measured from.
  const RouteLine& lineOf(const RoutePath& r);
  void follow(VehicleController& v, RoutePath& r);
  void watch(VehicleController& v, RoutePath& r, float dt);
  void begin();
  void move();
  void showFade(float alpha);

  // What the scene has, gathered once (a search every frame would cost more
  // than all the rest): then only which of them is active changes.
  std::vector<Ref<VehicleController>> vehicles_;
  std::vector<Ref<RoutePath>> routes_;
  std::vector<Ref<CutscenePlayer>> cutscenes_;
  bool scanned_ = false;

  Phase phase_ = Phase::Idle;
  float fadeTime_ = 0;  // unscaled seconds into the current fade
  double stuckFor_ = 0;
  Vec3 stuckAt_{};      // where the bus was when the count began
  // How far along which route the bus has got, and where it was last frame.
  Ref<RoutePath> progressOn_;
  float reached_ = 0;
  Vec3 lastAt_{};
  // Asked for several times a frame, every frame.
  std::vector<Vec3> linePoints_;
  RouteLine line_;
};

}  // namespace engine
