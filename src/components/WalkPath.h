#pragma once
// A person walking a way of their own in their parent's space, at a
// walking pace, once shown: a passenger from the stop to the bus's door and
// in, or out of the door onto the pavement. They set off `delay` seconds
// after their object is shown (one behind another), face the way they walk
// and stop at the last point.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class WalkPath : public engine::BehaviourOf<WalkPath> {
 public:
  engine::Array<engine::Vec3> points;  // the way, in the parent's space; the first is where they set off
  float pace = 1.2f;                   // metres a second
  float delay = 0;                     // seconds after they are shown before they set off

  // Seconds from being shown to standing at point `i`.
  double timeTo(int i) const;
  // Whether they have reached the last point.
  bool arrived() const { return next_ >= points.length(); }
  int nextPoint() const { return next_; }

  void onEnable() override;
  void update() override;

  static void bind(engine::ClassBuilder<WalkPath>& b);

 private:
  double waited_ = 0;
  int next_ = 0;
};

}  // namespace game
