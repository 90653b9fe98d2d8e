/*
 * Requests an interstitial advert as soon as its object is enabled, each time that happens.
 */
#include "components/adintersetialrect.h"

#include "engine/scene/World.h"

namespace game {

void adintersetialrect::onEnable() { engine::world().ads().showInterstitial(); }

void adintersetialrect::bind(engine::ClassBuilder<adintersetialrect>&) {}
ENGINE_REGISTER(adintersetialrect)

}  // namespace game
