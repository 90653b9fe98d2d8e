#pragma once
// Where the 1280x720 reference canvas of the user interface sits in the
// window: scaled uniformly to fit, centred, with bars on the longer side.
#include "engine/ui/UiRect.h"

namespace client {

struct ScreenMap {
  float scale = 1, offsetX = 0, offsetY = 0;
  int windowW = 1280, windowH = 720;

  static ScreenMap fit(int windowW, int windowH) {
    ScreenMap m;
    m.windowW = windowW > 0 ? windowW : 1;
    m.windowH = windowH > 0 ? windowH : 1;
    float sx = m.windowW / engine::UiRect::kReferenceWidth;
    float sy = m.windowH / engine::UiRect::kReferenceHeight;
    m.scale = sx < sy ? sx : sy;
    m.offsetX = (m.windowW - engine::UiRect::kReferenceWidth * m.scale) * 0.5f;
    m.offsetY = (m.windowH - engine::UiRect::kReferenceHeight * m.scale) * 0.5f;
    return m;
  }
  // Window pixels to reference pixels and back.
  float toRefX(float px) const { return (px - offsetX) / scale; }
  float toRefY(float py) const { return (py - offsetY) / scale; }
  float toWinX(float rx) const { return offsetX + rx * scale; }
  float toWinY(float ry) const { return offsetY + ry * scale; }
  engine::Rect toWin(const engine::Rect& r) const { return {toWinX(r.x), toWinY(r.y), r.w * scale, r.h * scale}; }
};

}  // namespace client
