#pragma once
// What the completion panel shows of the run: its stars (the first `stars`
// of the lit star images shown, the others hidden over the dim outlines the
// panel draws beneath them), the hits the bus took and the time it took, as
// the level timer prints it ("mm:ss").
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"

namespace game {

class RunRecord;

class LevelStars : public engine::Behaviour {
 public:
  // The first, second and third star, lit: shown when earned.
  static constexpr int kStarSlots = 3;
  engine::Array<engine::ObjectRef> starImages;
  engine::Ref<engine::Text> hitsText;
  engine::Ref<engine::Text> timeText;
  // What it shows (read-outs): the run's stars and the level's best.
  int32_t stars = 0;
  int32_t best = 0;

  void show(const RunRecord& run, int bestStars);

  static void bind(engine::ClassBuilder<LevelStars>& b);
};

}  // namespace game
