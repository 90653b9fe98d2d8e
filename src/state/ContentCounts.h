#pragma once
// The counts the game's content gives in content/game.json, for the fields
// whose arrays hold one element per counted thing.
#include "engine/reflect/Need.h"

namespace game::content {

// The garage's vehicles: the garage holds one of each, and every level one
// bus (and its doors, passengers, music...) per vehicle.
inline const engine::ContentCount kGarageVehicles{"vehicles", "garage vehicle"};

}  // namespace game::content
