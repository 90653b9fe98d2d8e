#pragma once
// Screen placement of a user-interface element, against a reference
// resolution of 1280x720 (landscape) scaled to the window. The rect sits at
// `anchor` (0..1 of the parent's rect) offset by `pos`, `pivot` being the
// point of the rect placed there. A blocking panel takes the presses on it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Reflect.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // y down, reference pixels
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  float cx() const { return x + w * 0.5f; }
  float cy() const { return y + h * 0.5f; }
};

class UiRect : public Component {
 public:
  static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

  Vec3 anchor{0.5f, 0.5f, 0};
  Vec3 pivot{0.5f, 0.5f, 0};
  Vec3 pos{};
  Vec3 size{100, 100, 0};
  bool stretch = false;   // fill the parent's rect (size ignored)
  bool blocking = false;
  Color color{0, 0, 0, 0};  // a panel's background; transparent by default

  // The element's rect in reference pixels.
  Rect rect() const;

  static void bind(ClassBuilder<UiRect>& b);
};

}  // namespace engine
