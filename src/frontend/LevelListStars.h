#pragma once
// The stars on a level list's buttons: each completed level shows the most
// stars a run of it has earned (state/StarRule.h), read from the mode's
// stars keys whenever the list opens. Level N's row holds three star
// images; the first best-of-N of them show, the others stay hidden.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

class LevelListStars : public engine::Behaviour {
 public:
  static constexpr int kStarsInRow = 3;
  int32_t mode = 1;                      // 1, 2 or 3: whose ratings it shows
  engine::Array<engine::ObjectRef> rows;  // per level: its row of star images (children 0 to 2)

  void onEnable() override;
  // Shows each level's best rating as stored now.
  void ShowStars();

  static void bind(engine::ClassBuilder<LevelListStars>& b);
};

}  // namespace game
