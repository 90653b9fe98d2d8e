// The game keeps the player's indicator presses in the store, where Mode 3's
// rule checks read them (keys::kRightIndicator and kLeftIndicator, see
// state/Keys.h). The driving controls only tell that a side was
// switched; this binds what the game does with it, as the game's classes
// register, so that every world running the game's scenes records them.
#include "engine/scene/World.h"
#include "sim/vehicle/DrivingControls.h"
#include "state/Keys.h"

namespace game {

namespace {

[[maybe_unused]] const bool g_indicatorPressesBound = [] {
  engine::DrivingControls::indicatorHook() = [](engine::World& w, engine::IndicatorSide side, bool on) {
    w.store().setInt(side == engine::IndicatorSide::Right ? keys::kRightIndicator : keys::kLeftIndicator,
                     on ? keys::kIndicatorOn : keys::kIndicatorOff);
  };
  return true;
}();

}  // namespace

}  // namespace game
