#pragma once
// The Mode 3 loading screen.
#include "frontend/LoadingScreen.h"

namespace game {

class LoadingMode3 : public LoadingScreen<LoadingMode3> {
 public:
  static void bind(engine::ClassBuilder<LoadingMode3>& b) { bindScreen(b); }
};

}  // namespace game
