/*
 * Builds the scene table, where an entry's position is its build index, so reordering entries
 * renumbers scenes.
 */
#include "state/Scenes.h"

namespace game {

engine::SceneTable buildList() {
  return engine::SceneTable({scenes::kConsent, scenes::kSplash, scenes::kMain, scenes::kModeSelection,
                             scenes::kMainMenuScene, scenes::kGamePlayBus, scenes::kMode1, scenes::kMode2,
                             scenes::kMode3});
}

}  // namespace game
