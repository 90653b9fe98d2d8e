/*
 * Registers the Mode 1 level list; its code is in headers.
 */
#include "frontend/LevelSelectionBusSimu.h"

namespace game {
ENGINE_REGISTER(LevelSelectionBusSimu)
}  // namespace game
