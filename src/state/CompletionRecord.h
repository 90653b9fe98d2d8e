#pragma once
// The completion record every mode writes when a level is completed.
#include "engine/store/Store.h"
#include "state/Keys.h"

namespace game {

// Writes, in order: "main" 6, "Level"+N 1, the three balances (+500, +100,
// +100), the mode's unlock key + N, the counter (+10 while below 100) and the
// fill (+0.1 while below 1.1, in 32-bit floats).
void recordCompletion(engine::Store& store, const keys::ModeProgress& mode, int level);

}  // namespace game
