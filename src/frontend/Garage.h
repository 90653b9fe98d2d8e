#pragma once
// The garage: browse the vehicles, buy one with coins, and choose the vehicle
// every level uses (the selection _index).
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"
#include "state/Selections.h"

namespace game {

class Garage : public engine::Behaviour {
 public:
  static constexpr int kDiamondPrice = 60;
  static constexpr int kPurplePrice = 30;

  engine::Array<engine::ObjectRef> Vehicle;  // one model per vehicle
  engine::Array<int32_t> VehiclePrice;       // coins, same order
  static constexpr int kNotEnoughCoins = 0;  // Panel: the price is more than the coins
  static constexpr int kPurchased = 1;       // Panel: the purchase is done
  engine::Array<engine::ObjectRef> Panel;
  engine::ObjectRef buyButton;
  engine::ObjectRef selectButton;
  engine::Ref<engine::Text> totalCoins;
  engine::Ref<engine::Text> price;
  engine::Ref<engine::AudioSource> SoundClip;

  static inline int32_t& _index = selections::vehicle;

  void start() override;
  void SetVehicle();
  void DisableAllVehicles();
  void Next();
  void Prevoius();
  void Buy();
  void Ok();
  void SelectVehicle();
  void BackButtone();
  void Back();

  static void bind(engine::ClassBuilder<Garage>& b);
};

}  // namespace game
