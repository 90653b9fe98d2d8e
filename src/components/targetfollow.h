#pragma once
// The chase camera: follows the selected vehicle smoothly, at a fixed offset
// in the vehicle's own frame, every physics step.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

class targetfollow : public engine::Behaviour {
 public:
  engine::Array<engine::ObjectRef> target;  // one per vehicle; the garage's choice is followed
  float smoothSpeed = 0.125f;               // share of the remaining way closed per physics step
  engine::Vec3 locationOffset{};            // in the target's frame
  engine::Vec3 rotationOffset{};            // Euler degrees, turning within the target's frame

  void fixedUpdate() override;

  static void bind(engine::ClassBuilder<targetfollow>& b);
};

}  // namespace game
