#include "engine/physics/Body.h"

namespace engine {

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
