/*
 * Requests an interstitial from the world's ads service on every enable and keeps no state between
 * requests.
 */
#include "components/AdsLoadingIntersetial.h"

#include "engine/scene/World.h"

namespace game {

void AdsLoadingIntersetial::onEnable() { engine::world().ads().showInterstitial(); }

void AdsLoadingIntersetial::bind(engine::ClassBuilder<AdsLoadingIntersetial>&) {}
ENGINE_REGISTER(AdsLoadingIntersetial)

}  // namespace game
