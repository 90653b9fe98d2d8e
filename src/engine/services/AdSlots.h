#pragma once
// Where the advertising network's banner slots show, in the reference pixels
// of the user interface (the 1280x720 canvas, which the window fits to its
// size uniformly, centred, like every screen's controls): the top banner,
// 728x64, centred on the canvas's top edge, and the rectangle, 300x250, 8
// pixels in from the canvas's bottom-left corner. They scale and move with
// the canvas, so a control or text that is clear of them on the reference
// canvas is clear of them on every screen. The window draws the adverts
// here and lets them take the touches on them; the screens' layouts keep
// clear of them (the scene kit's safe_area module holds the same figures).
#include "engine/ui/UiRect.h"

namespace engine::adslots {

inline constexpr float kBannerTopWidth = 728, kBannerTopHeight = 64;
inline constexpr float kRectWidth = 300, kRectHeight = 250;
// The rectangle's gap to the canvas's left and bottom edges.
inline constexpr float kRectMargin = 8;

inline constexpr Rect kBannerTop{(UiRect::kReferenceWidth - kBannerTopWidth) * 0.5f, 0, kBannerTopWidth,
                                 kBannerTopHeight};
inline constexpr Rect kRectBottomLeft{kRectMargin, UiRect::kReferenceHeight - kRectMargin - kRectHeight, kRectWidth,
                                      kRectHeight};

}  // namespace engine::adslots
