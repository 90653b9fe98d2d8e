#pragma once
// Asks for an interstitial advert 1 s after each time its panel is shown, and
// puts the game back to normal speed when it first starts.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class advertisementloading : public engine::BehaviourOf<advertisementloading> {
 public:
  static constexpr double kDelay = 1.0;

  void onEnable() override;
  void start() override;
  void adDelay();

  static void bind(engine::ClassBuilder<advertisementloading>& b);
};

}  // namespace game
