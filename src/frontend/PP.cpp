/*
 * Sets normal time and full volumes, then either asks for consent or moves on. Accept stores the
 * acceptance, so later starts skip the question and reach the splash through Delay after 2 s.
 */
#include "frontend/PP.h"

#include "engine/scene/World.h"
#include "frontend/WebLink.h"
#include "state/Scenes.h"
#include "state/Keys.h"

namespace game {

void PP::start() {
  auto& w = engine::world();
  w.setTimeScale(1);
  w.store().setFloat(keys::kMusicVolume, keys::kVolumeFull);
  w.store().setFloat(keys::kSoundVolume, keys::kVolumeFull);
  // Returning early leaves Delay unscheduled, so the panel stays until Accept loads the splash.
  if (w.store().getInt(keys::kPolicy) != keys::kPolicyAccepted) {
    PP_Panel->setActive(true);
    return;
  }
  PP_Panel->setActive(false);
  invoke(&PP::Delay, kAcceptedShown);
}

void PP::Delay() { engine::world().loadScene(scenes::kSplash); }

void PP::Accept() {
  auto& w = engine::world();
  w.loadScene(scenes::kSplash);
  w.store().setInt(keys::kPolicy, keys::kPolicyAccepted);
}

void PP::Open_Link(const std::string& link) { openWebLink(link, "PP.Open_Link"); }

void PP::bind(engine::ClassBuilder<PP>& b) {
  b.field("PP_Panel", &PP::PP_Panel)
      .op("Delay", &PP::Delay)
      .op("Accept", &PP::Accept)
      .op("Open_Link", &PP::Open_Link);
}
ENGINE_REGISTER(PP)

}  // namespace game
