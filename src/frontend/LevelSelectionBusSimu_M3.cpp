/*
 * Registers the Mode 3 level list; its code is in headers.
 */
#include "frontend/LevelSelectionBusSimu_M3.h"

namespace game {
ENGINE_REGISTER(LevelSelectionBusSimu_M3)
}  // namespace game
