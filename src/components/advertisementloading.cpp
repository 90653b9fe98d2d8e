/*
 * Enabling only schedules adDelay, which makes the advert request when it runs; the time scale is
 * set in start, not again at each showing.
 */
#include "components/advertisementloading.h"

#include "engine/scene/World.h"

namespace game {

void advertisementloading::onEnable() { invoke(&advertisementloading::adDelay, kDelay); }

void advertisementloading::start() { engine::world().setTimeScale(1); }

void advertisementloading::adDelay() { engine::world().ads().showInterstitial(); }

void advertisementloading::bind(engine::ClassBuilder<advertisementloading>& b) {
  b.op("adDelay", &advertisementloading::adDelay);
}
ENGINE_REGISTER(advertisementloading)

}  // namespace game
