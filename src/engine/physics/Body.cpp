#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/physics/StaticCasts.h"
#include "engine/scene/World.h"

namespace engine {

void Body::onEnable() {
  if (World* w = object().world()) {
    w->physics().track(*this, true);
    w->casts().bodiesChanged();
  }
}
void Body::onDisable() {
  if (World* w = object().world()) {
    w->physics().track(*this, false);
    w->casts().bodiesChanged();
  }
}
void Body::onDestroy() {
  if (World* w = object().world()) {
    w->physics().track(*this, false);
    w->casts().bodiesChanged();
  }
}

void Body::bind(ClassBuilder<Body>& b) {
  // What the physics can take: a gram to a thousand tonnes, drag from none
  // to far more than holds a bus in place (12).
  b.kind("body")
      .field("velocity", &Body::velocity)
      .field("drag", &Body::drag, need().range(0, 10000))
      .field("angularDrag", &Body::angularDrag, need().range(0, 10000))
      .field("mass", &Body::mass, need().range(0.001, 1000000))
      .field("kinematic", &Body::kinematic)
      .field("bounce", &Body::bounce, need().range(0, 1));
}
ENGINE_REGISTER(Body)

}  // namespace engine
