#pragma once
// The Mode 1 loading screen.
#include "frontend/LoadingScreen.h"

namespace game {

class LoadingMode1 : public LoadingScreen<LoadingMode1> {
 public:
  static void bind(engine::ClassBuilder<LoadingMode1>& b) { bindScreen(b); }
};

}  // namespace game
