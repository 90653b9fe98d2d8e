#include "frontend/LoadingBus2.h"

namespace game {
ENGINE_REGISTER(LoadingBus2)
}  // namespace game
