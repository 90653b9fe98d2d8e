#pragma once
// The driving display's guidance: which way the route goes next, what comes
// next along it (the next stop, toll plaza, checkpoint, rule check or
// finish) and how far, a small map of the route ahead with the bus and that
// target on it, and the bus's speed.
//
// It follows the level being played: the player's bus that is active and
// the level's route (the RoutePath active in the hierarchy), and the trigger
// volumes of the level that the buses react to, each taken where it stands
// along the route. A volume the bus has already met (its object hidden, its
// collider switched off or gone) or left behind along the route is not a
// target any more.
//
// The map turns with the bus (heading up): the question at a junction is
// "left or right?", and with the route ahead always drawn upwards the line
// on the map bends the way the road does, with no turning the map round in
// one's head on a small phone screen at speed. The bus stands still on the
// map a little below its centre, so that more of the road ahead shows; a
// target beyond the map's edge sits on the edge, in its direction.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sim/vehicle/RouteLine.h"

namespace engine {
class BoxCollider;
class RoutePath;
class VehicleController;
}  // namespace engine

namespace game {

class RouteGuide : public engine::Behaviour {
 public:
  enum class Target { None, Stop, Toll, Checkpoint, Rule, Finish };
  enum class Turn { Straight, Left, Right, Back };

  // What the display shows this frame.
  struct Reading {
    Target target = Target::None;
    float distance = 0;      // metres to the target along the route
    Turn turn = Turn::Straight;
    float arrowDegrees = 0;  // the way the route goes, clockwise from the bus's heading
    float speedKmh = 0;
    engine::Vec3 targetAt{};  // where the target's volume stands
  };

  engine::ObjectRef arrow;        // an image, turned to point the way
  engine::ObjectRef label;        // a text: "STOP 120 m"
  engine::ObjectRef speedometer;  // a text: "36 km/h"
  engine::ObjectRef map;          // the minimap; its children are the markers
  float mapMetres = 260;          // metres of ground across the map's width

  // The map's markers, children of the map.
  static constexpr int kMapBus = 0;
  static constexpr int kMapTarget = 1;
  // Where the bus stands on the map (0..1 of its rect, y down).
  static constexpr float kMapBusX = 0.5f;
  static constexpr float kMapBusY = 0.64f;
  // A target beyond the map's edge sits this far inside it.
  static constexpr float kMapRim = 0.07f;
  // The arrow shows the route's heading this far ahead of the bus: far
  // enough to show a bend before the bus is in it, at the pace the levels
  // are driven (about five seconds at 9 m/s).
  static constexpr float kTurnAhead = 45;
  // Up to this far from the bus's heading the way is straight on; beyond
  // kBackDegrees it is behind the bus.
  static constexpr float kStraightDegrees = 30;
  static constexpr float kBackDegrees = 135;
  // A volume this far from the route is not on it.
  static constexpr float kOnRoute = 25;
  // Off the route by more than this (off the road), the way back to it
  // counts in the distance.
  static constexpr float kOffRoad = 8;
  // The bus's place on the route is looked for this far behind and ahead
  // of where it was last frame; found farther off than kOnRoute there (the
  // level moved it), over the whole route.
  static constexpr float kTrackBehind = 40;
  static constexpr float kTrackAhead = 120;
  static constexpr float kMetresPerSecondToKmh = 3.6f;

  const Reading& reading() const { return reading_; }
  // For the console and logs: "none", "stop", "toll", "checkpoint", "rule", "finish".
  static const char* targetName(Target t);
  // The display's word: "", "STOP", "TOLL", "CHECKPOINT", "RULE CHECK", "FINISH".
  static const char* targetWord(Target t);
  // "straight", "left", "right", "back".
  static const char* turnName(Turn t);
  // The label's text for a target this far away: "STOP 120 m" ("" without one).
  static std::string labelText(Target t, float metres);
  static std::string speedText(float kmh);

  // Where a world point shows on the map (0..1 of its rect, y down, not
  // clipped) for the bus where it was at the last look; `aspect`, the map's
  // height over its width, when it is known already (mapAspect()).
  engine::Vec3 mapPoint(engine::Vec3 world) const { return mapPoint(world, mapAspect()); }
  engine::Vec3 mapPoint(engine::Vec3 world, float aspect) const;
  float mapAspect() const;

  void start() override;
  void lateUpdate() override;

  static void bind(engine::ClassBuilder<RouteGuide>& b);

 private:
  // A volume that may be a target.
  struct Candidate {
    Target kind;
    engine::Ref<engine::BoxCollider> volume;
    // Where its centre was last measured against the route, and the foot
    // found: the volumes stand still, so most frames need no new search.
    bool measured = false;
    engine::Vec3 measuredAt{};
    engine::RouteLine::Foot foot{};
  };

  void scan();
  void find();
  void look();
  void show();
  void showMap();

  std::vector<engine::Ref<engine::VehicleController>> vehicles_;
  std::vector<engine::Ref<engine::RoutePath>> routes_;
  std::vector<Candidate> candidates_;
  int rescanCountdown_ = 0;

  engine::Ref<engine::VehicleController> vehicle_;
  engine::Ref<engine::RoutePath> route_;
  engine::RouteLine line_;
  bool tracked_ = false;  // the bus's place on this route is known
  float along_ = 0;       // the bus's place along the route, metres
  engine::Vec3 busAt_{}, busHeading_{0, 0, 1};
  Reading reading_;
};

}  // namespace game
