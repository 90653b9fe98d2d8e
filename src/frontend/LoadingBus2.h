#pragma once
// The Mode 2 loading screen.
#include "frontend/LoadingScreen.h"

namespace game {

class LoadingBus2 : public LoadingScreen<LoadingBus2> {
 public:
  static void bind(engine::ClassBuilder<LoadingBus2>& b) { bindScreen(b); }
};

}  // namespace game
