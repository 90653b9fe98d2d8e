/*
 * Works out a rect from the nearest ancestor that has a UiRect, recursing up to the reference
 * screen. Nothing is cached, so each call sees the ancestors' current placement.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Object.h"

namespace engine {

Rect UiRect::rect() const {
  Rect parent{0, 0, kReferenceWidth, kReferenceHeight};
  for (Object* p = object().parent(); p; p = p->parent())
    if (UiRect* r = p->get<UiRect>()) {
      parent = r->rect();
      break;
    }
  // Stretching ignores anchor and pivot as well as size, but pos still shifts the rect.
  if (stretch) return {parent.x + pos.x, parent.y + pos.y, parent.w, parent.h};
  float ax = parent.x + anchor.x * parent.w + pos.x;
  float ay = parent.y + anchor.y * parent.h + pos.y;
  // With the default fields and no parent rect, x is 640 - 0.5 * 100 = 590 and y is 360 - 50 =
  // 310.
  return {ax - pivot.x * size.x, ay - pivot.y * size.y, size.x, size.y};
}

void UiRect::bind(ClassBuilder<UiRect>& b) {
  b.kind("rect")
      .field("anchor", &UiRect::anchor)
      .field("pivot", &UiRect::pivot)
      .field("pos", &UiRect::pos)
      .field("size", &UiRect::size)
      .field("stretch", &UiRect::stretch)
      .field("blocking", &UiRect::blocking)
      .field("color", &UiRect::color);
}
ENGINE_REGISTER(UiRect)

}  // namespace engine
