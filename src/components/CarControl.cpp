#include "components/CarControl.h"

#include "engine/core/Object.h"
#include "engine/reflect/Validator.h"
#include "engine/scene/World.h"

namespace game {

void CarControl::awake() {
  m_Car = object().get<engine::CarMover>();
  m_Car.label("m_Car");
}

void CarControl::fixedUpdate() {
  engine::Input& in = engine::world().input();
  float h = in.getAxis("Horizontal");
  float v = in.getAxis("Vertical");
  // Foot brake is the same "Vertical" reading: the mover brakes on its negative part.
  m_Car->drive(v, v, 0.0f, h);
}

void CarControl::bind(engine::ClassBuilder<CarControl>& b) {
  b.check([](const CarControl& c, engine::Validator& v) {
    if (!engine::Validator::hasKind(c.object(), "carmover")) v.fail("m_Car", "a CarMover on the same object");
  });
}
ENGINE_REGISTER(CarControl)

}  // namespace game
