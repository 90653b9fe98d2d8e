/*
 * Runs the garage screen around one shared number, _index, which refers to the stored selection
 * itself, so browsing already changes the chosen vehicle. Browsing and buying both end in
 * SetVehicle, which redraws price, buttons, coin balance and model from the store. Ownership is
 * kept per vehicle index in the store.
 */
#include "frontend/Garage.h"

#include <string>

#include "engine/scene/World.h"
#include "state/ContentCounts.h"
#include "state/Keys.h"
#include "state/Scenes.h"

namespace game {

namespace {
bool owned(int i) { return engine::world().store().getInt(keys::indexed(keys::kVehicleOwnedPrefix, i)) == keys::kVehicleOwned; }
}  // namespace

void Garage::start() {
  auto& w = engine::world();
  w.setTimeScale(1);
  w.app().targetFrameRate = 0;
  // Entering the garage resets the shared selection to the first vehicle. That vehicle is marked
  // owned before SetVehicle reads ownership, so it shows as selectable even in a new store.
  _index = 0;
  w.store().setInt(keys::indexed(keys::kVehicleOwnedPrefix, 0), keys::kVehicleOwned);
  totalCoins->text = std::to_string(w.store().getInt(keys::kCoins));
  SetVehicle();
}

void Garage::SetVehicle() {
  auto& store = engine::world().store();
  if (owned(_index)) {
    price->text = "Owned";
    buyButton->setActive(false);
    selectButton->setActive(true);
  } else {
    price->text = std::to_string(VehiclePrice[_index]);
    buyButton->setActive(true);
    selectButton->setActive(false);
  }
  totalCoins->text = std::to_string(store.getInt(keys::kCoins));
  // All models go off before one goes on, so no caller has to know which vehicle was shown before.
  DisableAllVehicles();
  Vehicle[_index]->setActive(true);
}

void Garage::DisableAllVehicles() {
  for (int i = 0; i < Vehicle.length(); ++i) Vehicle[i]->setActive(false);
}

// A selection beyond the last vehicle (set from outside) wraps like the last.
void Garage::Next() {
  _index = _index >= Vehicle.length() - 1 ? 0 : _index + 1;
  SetVehicle();
  SoundClip->play();
}

void Garage::Prevoius() {
  // With four vehicles, going back from 0 gives 3.
  _index = _index <= 0 ? Vehicle.length() - 1 : _index - 1;
  SetVehicle();
  SoundClip->play();
}

void Garage::Buy() {
  auto& store = engine::world().store();
  int32_t p = VehiclePrice[_index];
  // An owned vehicle skips the whole purchase, so a repeated press cannot charge twice.
  if (!owned(_index)) {
    // Coins equal to the price are enough: 500 coins buy a vehicle priced 500.
    if (store.getInt(keys::kCoins) < p) {
      Panel[kNotEnoughCoins]->setActive(true);
    } else {
      // The price is widened before it is negated, so the negation cannot overflow 32 bits.
      store.addInt(keys::kCoins, -static_cast<int64_t>(p));
      store.addInt(keys::kDiamonds, -kDiamondPrice);
      store.addInt(keys::kPurpleGems, -kPurplePrice);
      store.setInt(keys::indexed(keys::kVehicleOwnedPrefix, _index), keys::kVehicleOwned);
      Panel[kPurchased]->setActive(true);
    }
  }
  // Runs after either outcome, so the buttons and the coin label match the store again.
  SetVehicle();
}

void Garage::Ok() {
  Panel[kNotEnoughCoins]->setActive(false);
  Panel[kPurchased]->setActive(false);
}

void Garage::SelectVehicle() {
  auto& w = engine::world();
  // Nothing is saved here because _index is already the shared selection.
  w.loadScene(scenes::kModeSelection);
  w.ads().showInterstitial();
}

void Garage::BackButtone() {
  auto& w = engine::world();
  w.loadScene(scenes::kMain);
  w.ads().showInterstitial();
}

void Garage::Back() { engine::world().loadScene(scenes::kMainMenuScene); }

void Garage::bind(engine::ClassBuilder<Garage>& b) {
  b.field("Vehicle", &Garage::Vehicle, engine::need().len(1).per(game::content::kGarageVehicles))
      .field("VehiclePrice", &Garage::VehiclePrice, engine::need().levels("Vehicle"))
      .field("Panel", &Garage::Panel, engine::need().slots({kNotEnoughCoins, kPurchased}))
      .field("buyButton", &Garage::buyButton)
      .field("selectButton", &Garage::selectButton)
      .field("totalCoins", &Garage::totalCoins)
      .field("price", &Garage::price)
      .field("SoundClip", &Garage::SoundClip)
      .staticField("_index", &Garage::_index)
      .op("SetVehicle", &Garage::SetVehicle)
      .op("DisableAllVehicles", &Garage::DisableAllVehicles)
      .op("Next", &Garage::Next)
      .op("Prevoius", &Garage::Prevoius)
      .op("Buy", &Garage::Buy)
      .op("Ok", &Garage::Ok)
      .op("SelectVehicle", &Garage::SelectVehicle)
      .op("BackButtone", &Garage::BackButtone)
      .op("Back", &Garage::Back);
}
ENGINE_REGISTER(Garage)

}  // namespace game
