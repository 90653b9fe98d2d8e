#pragma once
// A plain way on from a screen to another scene: a control calls Load.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class SceneLink : public engine::Behaviour {
 public:
  std::string scene;

  void Load();

  static void bind(engine::ClassBuilder<SceneLink>& b);
};

}  // namespace game
