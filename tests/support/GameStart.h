#pragma once
// The game started as the player starts it, on the game's own content and a
// store in memory: the launch scene's first frame, then the asked scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Launch.h"
#include "engine/scene/World.h"
#include "modes/ModeLevels.h"

namespace testing_support {

// The world at `scene` with the choices (bus, levels) as the caller set them;
// null, after a failure that says why (the load error names the scene, the
// object and what is missing), when it cannot start.
inline std::unique_ptr<engine::World> startAt(const std::string& scene) {
  std::string err;
  game::LaunchOptions o;
  o.memoryStore = true;
  o.scene = scene;
  auto w = game::launch(o, err);
  if (!w) ADD_FAILURE() << "the game did not start at " << scene << ": " << err;
  return w;
}

// How many levels the mode scene `scene` holds, as its level controller
// lists them; 0, after a failure saying why, when the game does not start
// there. Tests of every level take the count from here, not from a number.
inline int levelsOf(const std::string& scene) {
  auto w = startAt(scene);
  return w ? game::levelsInScene(*w) : 0;
}

}  // namespace testing_support
