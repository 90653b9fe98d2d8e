/*
 * Turns a player bus's entry into the trigger into a swap: the marker's parts are destroyed and
 * the effect is activated, with the stored sound setting read at that moment.
 */
#include "components/Chakpoint.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "state/Keys.h"

namespace game {

bool Chakpoint::isPlayerTag(const std::string& tag) {
  for (const char* player : kPlayerTags)
    if (tag == player) return true;
  return false;
}

void Chakpoint::start() { engine::world().setTimeScale(1); }

void Chakpoint::onTriggerEnter(engine::BoxCollider& other) {
  if (!isPlayerTag(other.object().tag())) return;
  auto& w = engine::world();
  w.destroy(&*outer);
  w.destroy(&*inner);
  int32_t sounds = w.store().getInt(keys::kAllSounds);
  // The audio source is switched before the effect is activated, so it already matches the setting
  // when the effect appears. A stored value equal to neither constant leaves the source as it was.
  if (sounds == keys::kAllSoundsOn) ectiveeffect->need<engine::AudioSource>().setEnabled(true);
  if (sounds == keys::kAllSoundsOff) ectiveeffect->need<engine::AudioSource>().setEnabled(false);
  ectiveeffect->setActive(true);
  w.destroy(&*triger);
}

void Chakpoint::bind(engine::ClassBuilder<Chakpoint>& b) {
  b.field("outer", &Chakpoint::outer)
      .field("inner", &Chakpoint::inner)
      .field("ectiveeffect", &Chakpoint::ectiveeffect, engine::need().with("audio"))
      .field("triger", &Chakpoint::triger, engine::need().with("collider"));
}
ENGINE_REGISTER(Chakpoint)

}  // namespace game
