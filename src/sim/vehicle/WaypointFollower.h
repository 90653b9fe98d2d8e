#pragma once
// Moves its object along a path of points once enabled, at walking speed,
// turning to face the way it goes; sets the animator's walking bool while
// it moves.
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

  int nextPoint() const { return next_; }
  bool arrived() const { return next_ >= points.length() && !loop; }

  void update() override;
  void onDisable() override;
  static void bind(ClassBuilder<WaypointFollower>& b);

 private:
  int next_ = 0;
};

}  // namespace engine
