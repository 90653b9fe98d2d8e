/*
 * Switches the driving controls' scheme and stores one fact about it: whether tilt was chosen. The
 * choose functions write both, and restore() turns the stored fact back into a scheme.
 */
#include "state/Steering.h"

#include "sim/vehicle/DrivingControls.h"
#include "state/Keys.h"

namespace game::steering {

using engine::ControlScheme;
using engine::DrivingControls;

void chooseWheel(engine::Store& store) {
  DrivingControls::setScheme(ControlScheme::Wheel);
  store.setInt(keys::kTiltSteering, keys::kTiltNotChosen);
}

void chooseButtons(engine::Store& store) {
  DrivingControls::setScheme(ControlScheme::Buttons);
  store.setInt(keys::kTiltSteering, keys::kTiltNotChosen);
}

bool chooseTilt(engine::Store& store) {
  // Returns before the scheme or the store is touched, so a tilt choice stored earlier survives a
  // device without a sensor.
  if (!DrivingControls::tiltAvailable()) return false;
  DrivingControls::setScheme(ControlScheme::Tilt);
  store.setInt(keys::kTiltSteering, keys::kTiltChosen);
  return true;
}

void restore(const engine::Store& store) {
  if (store.getInt(keys::kTiltSteering) == keys::kTiltChosen) DrivingControls::setScheme(ControlScheme::Tilt);
  // A tilt choice no longer stored (the buttons stay as they were): the
  // wheel, as the game starts.
  else if (DrivingControls::scheme() != ControlScheme::Buttons) DrivingControls::setScheme(ControlScheme::Wheel);
}

void showTiltChoice(engine::Object* tiltButton) {
  if (!tiltButton) return;
  const bool available = DrivingControls::tiltAvailable();
  // Compares first so that setActive runs only when the state really changes.
  if (tiltButton->activeSelf() != available) tiltButton->setActive(available);
}

}  // namespace game::steering
