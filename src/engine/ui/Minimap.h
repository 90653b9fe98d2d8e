#pragma once
// A small map in its own rect: a line (a route, say) drawn over the rect's
// colour, in the rect's own 0..1 coordinates (x to the right, y down), and
// clipped to it. What stands on the map (markers) are its children, placed
// by their anchors in the same coordinates.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Minimap : public Component {
 public:
  Array<Vec3> line;               // x, y in 0..1 of the rect; z unused
  Color lineColor{1, 1, 1, 1};
  float lineWidth = 6;            // reference pixels

  static void bind(ClassBuilder<Minimap>& b);
};

}  // namespace engine
