#pragma once
// The light a scene is drawn in: how far the day has gone towards night.
// At 0 the sun stands high in a blue sky; at 1 it is low and orange over a
// darkening sky, the fog turns dusky, walls and roads lie in the evening's
// shade and what glows (lamps, lit windows, signals) stands out. The view
// takes the first active one it finds; a scene without one is drawn by day.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Daylight : public Component {
 public:
  float dusk = 0;  // 0 day .. 1 dusk

  static void bind(ClassBuilder<Daylight>& b);
};

}  // namespace engine
