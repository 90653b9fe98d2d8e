#pragma once
// Start-up of the Mode 2 scene: a loading panel over the first 4 s and one
// copy of a template object (the level's scenery).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Start_mode2 : public engine::BehaviourOf<Start_mode2> {
 public:
  engine::Prefab myPrefab;
  engine::ObjectRef LoadingPanel;
  // How long the loading panel stays over the scene's start.
  static constexpr double kLoadingShown = 4;

  void start() override;
  void delayStart();

  static void bind(engine::ClassBuilder<Start_mode2>& b);
};

}  // namespace game
