/*
 * Loads a stored float into the slider on the same object at the first update after a gap, then
 * leaves the slider alone while updates run frame after frame.
 */
#include "components/StoredVolume.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/scene/World.h"
#include "engine/reflect/Validator.h"
#include "engine/ui/Widgets.h"

namespace game {

void StoredVolume::update() {
  engine::World& w = *object().world();
  const uint64_t frame = w.frameCount();
  // Last seen at frame 10, an update at frame 11 is no return, but one at frame 15 is.
  const bool cameBack = !seen_ || frame > lastSeen_ + 1;
  seen_ = true;
  lastSeen_ = frame;
  if (!cameBack || !w.store().hasKey(key)) return;
  // Set as it is shown, not moved: its operation is for the player's moves.
  engine::Slider& slider = object().need<engine::Slider>();
  // The bounds are put in order first because std::clamp is undefined when the low one exceeds the
  // high.
  slider.value = std::clamp(w.store().getFloat(key), std::min(slider.minValue, slider.maxValue), std::max(slider.minValue, slider.maxValue));
}

void StoredVolume::bind(engine::ClassBuilder<StoredVolume>& b) {
  b.field("key", &StoredVolume::key).check([](const StoredVolume& s, engine::Validator& v) {
    if (s.key.empty()) v.fail("key", "the stored volume's key");
    if (!s.object().get<engine::Slider>()) v.fail("key", "a Slider on the same object");
  });
}
ENGINE_REGISTER(StoredVolume)

}  // namespace game
