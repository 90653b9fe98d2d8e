#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

void Body::onEnable() {
  if (World* w = object().world()) w->physics().track(*this, true);
}
void Body::onDisable() {
  if (World* w = object().world()) w->physics().track(*this, false);
}
void Body::onDestroy() {
  if (World* w = object().world()) w->physics().track(*this, false);
}

void Body::bind(ClassBuilder<Body>& b) {
  b.kind("body")
      .field("velocity", &Body::velocity)
      .field("drag", &Body::drag)
      .field("angularDrag", &Body::angularDrag)
      .field("mass", &Body::mass)
      .field("kinematic", &Body::kinematic);
}
ENGINE_REGISTER(Body)

}  // namespace engine
