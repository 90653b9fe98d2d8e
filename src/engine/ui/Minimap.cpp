/*
 * Binds the minimap's line, colour and width to their content names, with a range of 0.5 to 64 on
 * the width.
 */
#include "engine/ui/Minimap.h"

namespace engine {

void Minimap::bind(ClassBuilder<Minimap>& b) {
  b.kind("minimap")
      .field("line", &Minimap::line)
      .field("lineColor", &Minimap::lineColor)
      .field("lineWidth", &Minimap::lineWidth, need().range(0.5, 64));
}
ENGINE_REGISTER(Minimap)

}  // namespace engine
