#pragma once
// A plain loading screen: "GamePlayBus" after 7 s, without progress.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Loadinggameplay : public engine::BehaviourOf<Loadinggameplay> {
 public:
  // The screen shows this long before the load.
  static constexpr double kShown = 7;

  engine::ObjectRef loadpanel;  // hidden just before the load

  void start() override;
  void Loaod();

  static void bind(engine::ClassBuilder<Loadinggameplay>& b);
};

}  // namespace game
