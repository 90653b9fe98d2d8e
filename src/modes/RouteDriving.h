#pragma once
// What the route driver (sim/vehicle/RouteDriver.h) needs of the levels to
// play them as a player would.
#include <string>
#include <vector>

namespace game {

// The operations of the levels' buttons that a player presses when they
// come up: starting Mode 3's level from its instructions, boarding the
// passengers at Mode 1's stop. The route driver presses them too, once each
// time they show.
inline const std::vector<std::string>& routeDriverPresses() {
  static const std::vector<std::string> ops{"Inst_PanelStart", "passerngersUP"};
  return ops;
}

}  // namespace game
