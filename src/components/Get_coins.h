#pragma once
// The coin reward: four labels that show the coin balance, and the claim
// ladder, seven rungs that pay 50, 100 ... 350 coins, one rung per claim.
// The ladder's place is kept in the store ("counter") across scenes and runs.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"

namespace game {

class Get_coins : public engine::Behaviour {
 public:
  static constexpr int32_t kRungs = 7;
  static constexpr int32_t kCoinsPerRung = 50;

  static constexpr int kCoinLabels = 4;
  engine::Array<engine::Ref<engine::Text>> totalCoins;  // kCoinLabels labels show "TotalCash"
  int32_t Count = 0;  // the rung the next claim pays, 1 to 7; 0 once exhausted

  void start() override;
  void update() override;
  // Pays the current rung.
  void Clim();

  static void bind(engine::ClassBuilder<Get_coins>& b);
};

}  // namespace game
