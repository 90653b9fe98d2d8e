#pragma once
// Drives the traffic car mover on the same object from the virtual axes
// "Horizontal" and "Vertical" (the on-screen driving controls feed them),
// every physics step.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sim/vehicle/CarMover.h"

namespace game {

class CarControl : public engine::Behaviour {
 public:
  // The car mover on this object, looked up once when the component is created.
  engine::Ref<engine::CarMover> m_Car;

  void awake() override;
  void fixedUpdate() override;

  static void bind(engine::ClassBuilder<CarControl>& b);
};

}  // namespace game
