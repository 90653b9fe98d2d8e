#pragma once
// A traffic lane: the points traffic cars follow, in driving order, and
// whether it closes into a loop. Several cars may share one lane.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class TrafficLane : public Component {
 public:
  Array<Vec3> points;  // world positions
  bool loop = true;
  float speed = 9;     // cruising speed on this lane, metres per second

  static void bind(ClassBuilder<TrafficLane>& b) {
    b.kind("lane")
        .field("points", &TrafficLane::points)
        .field("loop", &TrafficLane::loop)
        .field("speed", &TrafficLane::speed);
  }
};

}  // namespace engine
