#pragma once
// A level's driving line: the points a driver follows from the level's start
// through its stops and checks to its finish, with what to do at each point.
// The autopilot drives it; the windowed game can show it as a guide.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class RoutePath : public Component {
 public:
  Array<Vec3> points;          // world positions in driving order
  Array<std::string> signals;  // per point (may be shorter): "", "right", "left", "off", "hazard"
  Array<float> waits;          // per point (may be shorter): seconds to stand still there
  Array<float> speeds;         // per point (may be shorter): metres per second to drive towards it
  float defaultSpeed = 9.0f;

  std::string signalAt(int i) const { return i < signals.length() ? signals.items()[size_t(i)] : std::string(); }
  float waitAt(int i) const { return i < waits.length() ? waits.items()[size_t(i)] : 0.0f; }
  float speedAt(int i) const {
    float s = i < speeds.length() ? speeds.items()[size_t(i)] : 0.0f;
    return s > 0 ? s : defaultSpeed;
  }

  static void bind(ClassBuilder<RoutePath>& b) {
    b.kind("route")
        .field("points", &RoutePath::points)
        .field("signals", &RoutePath::signals)
        .field("waits", &RoutePath::waits)
        .field("speeds", &RoutePath::speeds)
        .field("defaultSpeed", &RoutePath::defaultSpeed);
  }
};

}  // namespace engine
