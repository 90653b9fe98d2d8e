/*
 * Registers dusk as a field of kind "daylight", ranged 0 to 1.
 */
#include "engine/render/Daylight.h"

namespace engine {

void Daylight::bind(ClassBuilder<Daylight>& b) {
  b.kind("daylight").field("dusk", &Daylight::dusk, need().range(0, 1));
}
ENGINE_REGISTER(Daylight)

}  // namespace engine
