#include "frontend/LoadingMode3.h"

namespace game {
ENGINE_REGISTER(LoadingMode3)
}  // namespace game
