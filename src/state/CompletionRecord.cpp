/*
 * Pays for a completed level and marks it in the store; a repeat pays the balances again but only
 * rewrites the same flags.
 */
#include "state/CompletionRecord.h"

namespace game {

void recordCompletion(engine::Store& store, const keys::ModeProgress& mode, int level) {
  store.setInt(keys::kMain, keys::kMainPlayed);
  store.setInt(keys::indexed(keys::kLevelCompletedPrefix, level), keys::kLevelCompleted);
  store.addInt(keys::kCoins, kCompletionCoins);
  store.addInt(keys::kDiamonds, kCompletionGems);
  store.addInt(keys::kPurpleGems, kCompletionGems);
  store.setInt(keys::indexed(mode.unlockPrefix, level), keys::kUnlocked);
  // A counter at 90 steps to 100 and then stays.
  if (store.getInt(mode.counter) < kCounterTop) store.addInt(mode.counter, kCounterStep);
  float fill = store.getFloat(mode.fill);
  if (fill < kFillTop) store.setFloat(mode.fill, fill + kFillStep);
}

}  // namespace game
