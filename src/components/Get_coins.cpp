/*
 * Pays out a claim ladder whose place is kept in the store, while the labels re-read the balance
 * every update, so a claim need not refresh them itself.
 */
#include "components/Get_coins.h"

#include <string>

#include "engine/scene/World.h"
#include "state/Keys.h"

namespace game {

void Get_coins::start() {
  auto& store = engine::world().store();
  Count = store.hasKey(keys::kClaimRung) ? store.getInt(keys::kClaimRung) : 1;
}

void Get_coins::update() {
  std::string coins = std::to_string(engine::world().store().getInt(keys::kCoins));
  for (int i = 0; i < kCoinLabels; ++i) totalCoins[i]->text = coins;
}

void Get_coins::Clim() {
  if (Count < 1 || Count > kRungs) return;  // exhausted (or not a rung): pays nothing
  auto& w = engine::world();
  int32_t rung = Count;
  w.store().addInt(keys::kCoins, int64_t{kCoinsPerRung} * rung);
  // Rung 3 pays 150 and moves on to 4. Rung 7 moves to 0, which the guard above rejects, even
  // after a reload, since start takes a stored 0 as it is.
  Count = rung == kRungs ? 0 : rung + 1;
  w.store().setInt(keys::kClaimRung, Count);
  w.log().write(std::to_string(rung));
}

void Get_coins::bind(engine::ClassBuilder<Get_coins>& b) {
  b.field("totalCoins", &Get_coins::totalCoins, engine::need().len(kCoinLabels))
      .field("Count", &Get_coins::Count)
      .op("Clim", &Get_coins::Clim);
}
ENGINE_REGISTER(Get_coins)

}  // namespace game
