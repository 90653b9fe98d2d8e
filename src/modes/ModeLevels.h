#pragma once
// How many levels a mode has is its scene's to say: its level controller's
// list of levels, one object a level (Mode 1's LevelsBus, Mode 2's LevelsM2,
// Mode 3's Levels_M3). The soak and the tests count them there, so a level
// added to a scene is played and tested with no count to change in code.
namespace engine {
class World;
}

namespace game {

// The levels of the mode scene loaded in `w`; 0 when no mode scene is.
int levelsInScene(const engine::World& w);

}  // namespace game
