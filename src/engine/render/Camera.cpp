/*
 * Chooses the camera by a fresh scan on every call and binds its fields.
 */
#include "engine/render/Camera.h"

#include "engine/scene/World.h"

namespace engine {

Camera* Camera::current(const World& w) {
  Camera* best = nullptr;
  // On equal priority the first one found stays: only a strictly higher one replaces it.
  for (Camera* c : w.findAll<Camera>())
    if (c->isActiveAndEnabled() && (!best || c->priority > best->priority)) best = c;
  return best;
}

void Camera::bind(ClassBuilder<Camera>& b) {
  b.kind("camera")
      .field("priority", &Camera::priority)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("near", &Camera::nearClip)
      .field("far", &Camera::farClip);
}
ENGINE_REGISTER(Camera)

}  // namespace engine
