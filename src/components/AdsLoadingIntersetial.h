#pragma once
// Asks for an interstitial advert each time its panel is shown.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class AdsLoadingIntersetial : public engine::Behaviour {
 public:
  void onEnable() override;

  static void bind(engine::ClassBuilder<AdsLoadingIntersetial>& b);
};

}  // namespace game
