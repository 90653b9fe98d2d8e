#include "frontend/LoadingScreen.h"

#include <cmath>

namespace game {

float loadingProgress(float operationProgress) { return std::clamp(operationProgress / 0.9f, 0.0f, 1.0f); }

std::string percentLabel(float progress) {
  // rint rounds halves to even in the default rounding mode, in float.
  float percent = std::rint(progress * 100.0f);
  return std::to_string(static_cast<int>(percent)) + " %";
}

}  // namespace game
