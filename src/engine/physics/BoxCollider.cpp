/*
 * Keeps a box known to the world's physics and to its static casts while it is enabled, and finds
 * the body it belongs to.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/physics/StaticCasts.h"
#include "engine/scene/World.h"

namespace engine {

void BoxCollider::onEnable() {
  // Without a world there is nothing to join, so the call does nothing.
  if (World* w = object().world()) {
    w->physics().track(*this, true);
    w->casts().track(*this, true);
  }
}
void BoxCollider::onDisable() {
  if (World* w = object().world()) {
    w->physics().track(*this, false);
    w->casts().track(*this, false);
  }
}
// Makes the same two removals as onDisable, so leaving does not rest on a disable having come
// first.
void BoxCollider::onDestroy() {
  if (World* w = object().world()) {
    w->physics().track(*this, false);
    w->casts().track(*this, false);
  }
}

Body* BoxCollider::attachedBody() const {
  // A collider belongs to the body of its own object or of the nearest ancestor.
  for (Object* o = &object(); o; o = o->parent())
    if (Body* b = o->get<Body>()) return b;
  // No body up to the root; ContactBook::touch refuses a pair when both sides give null.
  return nullptr;
}

const std::string& BoxCollider::tag() const { return object().tag(); }

void BoxCollider::bind(ClassBuilder<BoxCollider>& b) {
  b.kind("collider")
      .field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("trigger", &BoxCollider::trigger);
}
ENGINE_REGISTER(BoxCollider)

}  // namespace engine
