#include "state/CompletionRecord.h"

namespace game {

void recordCompletion(engine::Store& store, const keys::ModeProgress& mode, int level) {
  store.setInt("main", 6);
  store.setInt(keys::indexed("Level", level), 1);
  store.addInt("TotalCash", 500);
  store.addInt("TotalCash_Diomnd", 100);
  store.addInt("TotalCash_Purple", 100);
  store.setInt(keys::indexed(mode.unlockPrefix, level), 1);
  if (store.getInt(mode.counter) < 100) store.addInt(mode.counter, 10);
  float fill = store.getFloat(mode.fill);
  if (fill < 1.1f) store.setFloat(mode.fill, fill + 0.1f);
}

}  // namespace game
