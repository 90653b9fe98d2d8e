#include "engine/physics/BoxCollider.h"

#include "engine/core/Object.h"
#include "engine/physics/Body.h"

namespace engine {

Body* BoxCollider::attachedBody() const {
  // A collider belongs to the body of its own object or of the nearest ancestor.
  for (Object* o = &object(); o; o = o->parent())
    if (Body* b = o->get<Body>()) return b;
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
