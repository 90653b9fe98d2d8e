#pragma once
// The steering choice of the levels' settings panels, shared by the three
// modes: the wheel and the buttons as the game always had them, and tilt
// where the device has a motion sensor, kept in the store so that the next
// level starts with it.
#include "engine/core/Object.h"
#include "engine/store/Store.h"

namespace game::steering {

// The WHEEL and BUTTONS choices; either one ends a tilt choice.
void chooseWheel(engine::Store& store);
void chooseButtons(engine::Store& store);
// The TILT choice: only where the device has a motion sensor (elsewhere the
// button does not show and the call changes nothing). True if it was taken.
bool chooseTilt(engine::Store& store);
// At the start of a level: tilt again if it was chosen (the wheel stands in
// until a sensor is there); without a tilt choice, the scheme in use stays.
void restore(const engine::Store& store);
// The TILT button shows only while the device has a motion sensor.
void showTiltChoice(engine::Object* tiltButton);

}  // namespace game::steering
