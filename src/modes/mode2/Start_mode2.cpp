/*
 * Covers the opening of the scene with a loading panel while a prefab is placed at the origin,
 * then hides the panel through a delayed call.
 */
#include "modes/mode2/Start_mode2.h"

#include "engine/reflect/Validator.h"
#include "engine/scene/World.h"

namespace game {

void Start_mode2::start() {
  auto& w = engine::world();
  // The time scale belongs to the world, so it is set here, not assumed.
  w.setTimeScale(1);
  LoadingPanel->setActive(true);
  invoke(&Start_mode2::delayStart, kLoadingShown);
  w.instantiate(myPrefab, {0, 0, 0}, engine::Quat{});
}

void Start_mode2::delayStart() { LoadingPanel->setActive(false); }

void Start_mode2::bind(engine::ClassBuilder<Start_mode2>& b) {
  b.field("myPrefab", &Start_mode2::myPrefab)
      .field("LoadingPanel", &Start_mode2::LoadingPanel)
      .op("delayStart", &Start_mode2::delayStart)
      .check([](const Start_mode2& s, engine::Validator& v) {
        if (!s.myPrefab) v.fail("myPrefab", "a template of the scene");
      });
}
ENGINE_REGISTER(Start_mode2)

}  // namespace game
