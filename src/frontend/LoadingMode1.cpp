#include "frontend/LoadingMode1.h"

namespace game {
ENGINE_REGISTER(LoadingMode1)
}  // namespace game
