/*
 * Sets the time scale to 1, waits for kShown, then hides the panel and loads the bus game-play
 * scene, with no check of load progress.
 */
#include "frontend/Loadinggameplay.h"

#include "engine/scene/World.h"
#include "state/Scenes.h"

namespace game {

void Loadinggameplay::start() {
  engine::world().setTimeScale(1);
  invoke(&Loadinggameplay::Loaod, kShown);
}

void Loadinggameplay::Loaod() {
  loadpanel->setActive(false);
  engine::world().loadScene(scenes::kGamePlayBus);
}

void Loadinggameplay::bind(engine::ClassBuilder<Loadinggameplay>& b) {
  b.field("loadpanel", &Loadinggameplay::loadpanel).op("Loaod", &Loadinggameplay::Loaod);
}
ENGINE_REGISTER(Loadinggameplay)

}  // namespace game
