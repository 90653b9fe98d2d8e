/*
 * Redraws each level's star row from the store whenever the component is enabled, using the
 * progress keys of the configured mode.
 */
#include "frontend/LevelListStars.h"

#include "engine/scene/World.h"
#include "state/Keys.h"
#include "state/StarRule.h"

namespace game {

namespace {
const keys::ModeProgress& progressOf(int mode) {
  // Modes other than 2 and 3 fall back to the Mode 1 keys.
  return mode == 2 ? keys::kMode2 : mode == 3 ? keys::kMode3 : keys::kMode1;
}
}  // namespace

void LevelListStars::onEnable() { ShowStars(); }

void LevelListStars::ShowStars() {
  const engine::Store& store = engine::world().store();
  for (int level = 0; level < rows.length(); ++level) {
    const int best = stars::bestStars(store, progressOf(mode), level);
    engine::Object& row = *rows[level];
    // A best of 2 shows children 0 and 1 and hides child 2; setting every child also clears stars
    // from an earlier draw.
    for (int k = 0; k < kStarsInRow; ++k) row.child(k).setActive(k < best);
  }
}

void LevelListStars::bind(engine::ClassBuilder<LevelListStars>& b) {
  b.field("mode", &LevelListStars::mode, engine::need().range(1, 3))
      .field("rows", &LevelListStars::rows, engine::need().children(kStarsInRow))
      .op("ShowStars", &LevelListStars::ShowStars);
}
ENGINE_REGISTER(LevelListStars)

}  // namespace game
