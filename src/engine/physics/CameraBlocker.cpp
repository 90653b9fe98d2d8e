/*
 * Enters the box in the world's static casts alone, never in its physics, which is why it can stop
 * a cast without making contacts.
 */
#include "engine/physics/CameraBlocker.h"

#include "engine/core/Object.h"
#include "engine/physics/StaticCasts.h"
#include "engine/scene/World.h"

namespace engine {

void CameraBlocker::onEnable() {
  if (World* w = object().world()) w->casts().track(*this, true);
}
void CameraBlocker::onDisable() {
  // Passing false takes out what onEnable entered.
  if (World* w = object().world()) w->casts().track(*this, false);
}
void CameraBlocker::onDestroy() {
  if (World* w = object().world()) w->casts().track(*this, false);
}

void CameraBlocker::bind(ClassBuilder<CameraBlocker>& b) {
  b.field("center", &CameraBlocker::center).field("size", &CameraBlocker::size);
}
ENGINE_REGISTER(CameraBlocker)

}  // namespace engine
