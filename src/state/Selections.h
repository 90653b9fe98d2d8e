#pragma once
// The process-wide selections: the garage's vehicle and the selected level of
// each mode. Held in memory only, 0 at every launch, never stored. The classes
// that own them by name (Garage::_index, the three LevelNo) refer to these.
#include <cstdint>

namespace game::selections {

inline int32_t vehicle = 0;     // Garage._index
inline int32_t levelMode1 = 0;  // LevelSelectionBusSimu.LevelNo
inline int32_t levelMode2 = 0;  // LevelSelectionBSM2.LevelNo
inline int32_t levelMode3 = 0;  // LevelSelectionBusSimu_M3.LevelNo

// Back to the launch values (tests that start "a new process").
inline void reset() { vehicle = levelMode1 = levelMode2 = levelMode3 = 0; }

}  // namespace game::selections
