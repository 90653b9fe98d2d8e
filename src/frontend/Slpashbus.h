#pragma once
// The splash: top banner, then the main menu after 5 s.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Slpashbus : public engine::BehaviourOf<Slpashbus> {
 public:
  // The splash shows this long before the main menu.
  static constexpr double kShown = 5;

  void start() override;
  void Loaod();

  static void bind(engine::ClassBuilder<Slpashbus>& b);
};

}  // namespace game
