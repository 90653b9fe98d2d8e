/*
 * Starts the splash with normal time, writes both volumes to the store as full, asks for the top
 * banner and loads the main menu 5 s later through Loaod.
 */
#include "frontend/Slpashbus.h"

#include "engine/scene/World.h"
#include "state/Scenes.h"
#include "state/Keys.h"

namespace game {

void Slpashbus::start() {
  auto& w = engine::world();
  w.setTimeScale(1);
  w.store().setFloat(keys::kMusicVolume, keys::kVolumeFull);
  w.store().setFloat(keys::kSoundVolume, keys::kVolumeFull);
  invoke(&Slpashbus::Loaod, kShown);
  w.ads().showBannerTop();
}

void Slpashbus::Loaod() { engine::world().loadScene(scenes::kMain); }

void Slpashbus::bind(engine::ClassBuilder<Slpashbus>& b) { b.op("Loaod", &Slpashbus::Loaod); }
ENGINE_REGISTER(Slpashbus)

}  // namespace game
