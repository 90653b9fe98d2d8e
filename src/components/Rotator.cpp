/*
 * Adds the curve's value at the advancing clock, times speed, to the object's current heading on
 * each update, so the turns accumulate from frame to frame.
 */
#include "components/Rotator.h"

#include "engine/core/Object.h"
#include "engine/scene/World.h"

namespace game {

void Rotator::update() {
  time += engine::world().deltaTime();
  float a = curve.evaluate(time);
  float heading = object().eulerAngles().y + a * speed;
  object().setEulerAngles({0.0f, heading, 0.0f});
}

void Rotator::bind(engine::ClassBuilder<Rotator>& b) {
  b.field("curve", &Rotator::curve).field("speed", &Rotator::speed).field("time", &Rotator::time);
}
ENGINE_REGISTER(Rotator)

}  // namespace game
