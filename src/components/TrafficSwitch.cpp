/*
 * Reads the stored traffic setting once, at start, and deactivates its own object unless that
 * holds the on value.
 */
#include "components/TrafficSwitch.h"

#include "engine/core/Object.h"
#include "engine/scene/World.h"
#include "state/Keys.h"

namespace game {

void TrafficSwitch::start() {
  if (engine::world().store().getInt(keys::kTraffic) != keys::kTrafficOn) object().setActive(false);
}

void TrafficSwitch::bind(engine::ClassBuilder<TrafficSwitch>&) {}
ENGINE_REGISTER(TrafficSwitch)

}  // namespace game
