#pragma once
// A shorter splash: the scene of build index 2 after 4 s.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Slpashbus2 : public engine::Behaviour {
 public:
  static constexpr int kNextScene = 2;
  // The splash shows this long before the next scene.
  static constexpr double kShown = 4;

  void start() override;
  engine::Sequence Loaod();

  static void bind(engine::ClassBuilder<Slpashbus2>& b);
};

}  // namespace game
