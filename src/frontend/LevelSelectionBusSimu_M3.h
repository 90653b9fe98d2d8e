/*
 * Gives the shared LevelList template its Mode 3 selection, unlock prefix, overlay and loading
 * sequence.
 */
#pragma once
// The Mode 3 level list.
#include "frontend/LevelList.h"
#include "state/Selections.h"

namespace game {

class LevelSelectionBusSimu_M3 : public LevelList<LevelSelectionBusSimu_M3> {
 public:
  engine::ObjectRef Before_Loaidng;  // waiting overlay between the choice and the loading screen

  static inline int32_t& LevelNo = selections::levelMode3;

  static constexpr const char* kUnlockPrefix = "UnlockLevelM3";
  // Spelled like the field, since the template binds the field under this name.
  static constexpr const char* kOverlayName = "Before_Loaidng";
  static constexpr const char* kSequence = "Delay_LLOAD";
  static constexpr const char* kLoadingClass = "LoadingMode3";

  // Only names the sequence for this mode; the waits, ads and panel changes are in the template's
  // loadingBreak.
  engine::Sequence Delay_LLOAD() { return loadingBreak(); }

  static auto overlayMember() { return &LevelSelectionBusSimu_M3::Before_Loaidng; }
  static auto sequenceMember() { return &LevelSelectionBusSimu_M3::Delay_LLOAD; }
  static void bind(engine::ClassBuilder<LevelSelectionBusSimu_M3>& b) { bindList(b); }
};

}  // namespace game
