/*
 * Registers the Mode 2 level list; its code is in headers.
 */
#include "frontend/LevelSelectionBSM2.h"

namespace game {
ENGINE_REGISTER(LevelSelectionBSM2)
}  // namespace game
