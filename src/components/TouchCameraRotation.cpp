/*
 * Turns the object each frame by the pointer's state: a press zeroes the amount, a held pointer
 * sets amount and direction from mouseX, and without either the last direction carries on.
 */
#include "components/TouchCameraRotation.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/scene/World.h"

namespace game {

void TouchCameraRotation::turn(float degrees) { object().rotateLocal({0, 1, 0}, degrees); }

void TouchCameraRotation::update() {
  const engine::Input& in = engine::world().input();
  if (in.pointerDown) {
    f_difX = 0.0f;
    return;
  }
  if (in.pointerHeld) {
    f_difX = std::fabs(f_lastX - in.mouseX);
    if (f_lastX < in.mouseX) {
      i_direction = -1;
      turn(-f_difX / 10.0f);
    }
    if (f_lastX > in.mouseX) {
      i_direction = 1;
      turn(f_difX / 10.0f);
    }
    f_lastX = -in.mouseX;
    return;
  }
  // After release the amount moves by 0.05 a frame towards 0.5 and stays about there, so the
  // turning settles near 0.05 degrees a frame instead of stopping.
  if (f_difX > 0.5f) f_difX -= 0.05f;
  if (f_difX < 0.5f) f_difX += 0.05f;
  turn(f_difX * static_cast<float>(i_direction) / 10.0f);
}

void TouchCameraRotation::bind(engine::ClassBuilder<TouchCameraRotation>& b) {
  b.field("f_lastX", &TouchCameraRotation::f_lastX)
      .field("f_difX", &TouchCameraRotation::f_difX)
      .field("i_direction", &TouchCameraRotation::i_direction);
}
ENGINE_REGISTER(TouchCameraRotation)

}  // namespace game
