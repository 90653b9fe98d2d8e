#pragma once
// Turns its object about its own up axis while the player drags sideways,
// and keeps it turning slowly in the direction of the last drag afterwards.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class TouchCameraRotation : public engine::Behaviour {
 public:
  float f_lastX = 0.0f;      // negated "Mouse X" of the last held frame
  float f_difX = 0.5f;       // turning amount; a tenth of it in degrees per frame
  int32_t i_direction = 1;   // 1 or -1: the way it keeps turning after a drag

  void update() override;

  static void bind(engine::ClassBuilder<TouchCameraRotation>& b);

 private:
  void turn(float degrees);
};

}  // namespace game
