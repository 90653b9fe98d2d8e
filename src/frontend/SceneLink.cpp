/*
 * Loads the scene held in the bound field scene whenever a control calls the operation Load.
 */
#include "frontend/SceneLink.h"

#include "engine/scene/World.h"

namespace game {

void SceneLink::Load() { engine::world().loadScene(scene); }

void SceneLink::bind(engine::ClassBuilder<SceneLink>& b) {
  b.field("scene", &SceneLink::scene, engine::need().scene()).op("Load", &SceneLink::Load);
}
ENGINE_REGISTER(SceneLink)

}  // namespace game
