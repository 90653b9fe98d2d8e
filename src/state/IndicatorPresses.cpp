// The game keeps the player's indicator presses in the store, where Mode 3's
// rule checks read them ("Right_Indicator" and "Left_Indicator": 3 switched
// on, 4 switched off). The driving controls only tell that a side was
// switched; this binds what the game does with it, as the game's classes
// register, so that every world running the game's scenes records them.
#include "engine/scene/World.h"
#include "sim/vehicle/DrivingControls.h"

namespace game {

namespace {

[[maybe_unused]] const bool g_indicatorPressesBound = [] {
  engine::DrivingControls::indicatorHook() = [](engine::World& w, engine::IndicatorSide side, bool on) {
    w.store().setInt(side == engine::IndicatorSide::Right ? "Right_Indicator" : "Left_Indicator", on ? 3 : 4);
  };
  return true;
}();

}  // namespace

}  // namespace game
