#pragma once
// The splash: top banner, then the main menu after 5 s.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Slpashbus : public engine::Behaviour {
 public:
  void start() override;
  void Loaod();

  static void bind(engine::ClassBuilder<Slpashbus>& b);
};

}  // namespace game
