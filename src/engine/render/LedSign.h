#pragma once
// A dot-matrix display: its text lit in dots on the front (+z) face of the
// object's mesh box, as a bus's destination display shows its route. The
// window draws the dots; an inactive object shows nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class LedSign : public Component {
 public:
  std::string text;
  Color color{1.0f, 0.66f, 0.12f, 1.0f};  // the dots' glow

  static void bind(ClassBuilder<LedSign>& b);
};

}  // namespace engine
