/*
 * Supplies the Mode 2 names, selection and overlay that the shared LevelList template uses for
 * unlocking, choosing and loading.
 */
#pragma once
// The Mode 2 level list.
#include "frontend/LevelList.h"
#include "state/Selections.h"

namespace game {

class LevelSelectionBSM2 : public LevelList<LevelSelectionBSM2> {
 public:
  engine::ObjectRef Before_loadin;  // waiting overlay between the choice and the loading screen

  // A reference, so the template's LevelSelect writes straight into the shared Mode 2 selection.
  static inline int32_t& LevelNo = selections::levelMode2;

  static constexpr const char* kUnlockPrefix = "UnlockLevelM2";
  static constexpr const char* kOverlayName = "Before_loadin";
  static constexpr const char* kSequence = "Delay_Load";
  static constexpr const char* kLoadingClass = "LoadingBus2";

  engine::Sequence Delay_Load() { return loadingBreak(); }

  // The template reaches the overlay field through this member pointer.
  static auto overlayMember() { return &LevelSelectionBSM2::Before_loadin; }
  static auto sequenceMember() { return &LevelSelectionBSM2::Delay_Load; }
  static void bind(engine::ClassBuilder<LevelSelectionBSM2>& b) { bindList(b); }
};

}  // namespace game
