/*
 * Counts the levels of the loaded scene by looking for a Mode 1, then Mode 2, then Mode 3
 * controller and taking its list's size.
 */
#include "modes/ModeLevels.h"

#include "engine/scene/World.h"
#include "modes/mode1/GamePlayeBusss.h"
#include "modes/mode2/GamePlayeBusssMOde2.h"
#include "modes/mode3/GamePlay_M3.h"

namespace game {

int levelsInScene(const engine::World& w) {
  if (const auto* c = w.findFirst<GamePlayeBusss>()) return c->LevelsBus.size();
  if (const auto* c = w.findFirst<GamePlayeBusssMOde2>()) return c->LevelsM2.size();
  if (const auto* c = w.findFirst<GamePlay_M3>()) return c->Levels_M3.size();
  return 0;
}

}  // namespace game
