/*
 * Registers the sign's text and colour, both marked optional, under kind "ledsign".
 */
#include "engine/render/LedSign.h"

namespace engine {

void LedSign::bind(ClassBuilder<LedSign>& b) {
  b.kind("ledsign").field("text", &LedSign::text, optional()).field("color", &LedSign::color, optional());
}
ENGINE_REGISTER(LedSign)

}  // namespace engine
