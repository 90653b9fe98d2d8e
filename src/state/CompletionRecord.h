#pragma once
// The completion record every mode writes when a level is completed.
#include "engine/store/Store.h"
#include "state/Keys.h"

namespace game {

// What a completed level pays, to each balance.
inline constexpr int kCompletionCoins = 500;
inline constexpr int kCompletionGems = 100;  // diamonds and purple gems alike
// The main menu's progress of a mode: its counter goes up by a step while
// below its top, its fill likewise (so both can end one step past the top).
inline constexpr int kCounterStep = 10;
inline constexpr int kCounterTop = 100;
inline constexpr float kFillStep = 0.1f;
inline constexpr float kFillTop = 1.1f;

// Writes, in order: "main" 6, "Level"+N 1, the three balances (+500, +100,
// +100), the mode's unlock key + N, the counter (+10 while below 100) and the
// fill (+0.1 while below 1.1, in 32-bit floats).
void recordCompletion(engine::Store& store, const keys::ModeProgress& mode, int level);

}  // namespace game
