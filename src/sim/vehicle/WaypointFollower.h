#pragma once
// Moves its object along a path of points once enabled, at walking speed,
// turning to face the way it goes; sets the animator's walking bool while
// it moves. A pedestrian never walks into a bus: while a bus stands (or is
// about to be) in the next few metres of its path, it waits.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class WaypointFollower : public Behaviour {
 public:
  Array<Vec3> points;   // world positions
  float speed = 1.4f;   // metres per second
  bool loop = false;
  std::string walkBool = "walk";

  // It waits while a bus's box lies within kBusAhead metres of it along the
  // way it walks, that bus's box stretched along the way it drives by
  // kBusWarning seconds of its speed (it does not step out in front of a bus
  // that comes), in a path kHalfWidth to either side of it.
  static constexpr float kBusAhead = 3;
  static constexpr float kBusWarning = 2;
  static constexpr float kHalfWidth = 0.4f;

  int nextPoint() const { return next_; }
  bool arrived() const { return next_ >= points.length() && !loop; }
  // Whether it stood this frame for a bus in its path.
  bool waitingForBus() const { return waiting_; }

  void update() override;
  void onDisable() override;
  static void bind(ClassBuilder<WaypointFollower>& b);

 private:
  // Whether a bus is in its way walking from `from` towards `dir`.
  bool busInTheWay(Vec3 from, Vec3 dir) const;
  int next_ = 0;
  bool waiting_ = false;
};

}  // namespace engine
