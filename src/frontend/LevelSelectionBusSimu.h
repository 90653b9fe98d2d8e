/*
 * Fills in the Mode 1 parts of the shared LevelList template, which does the unlocking, the choice
 * and the loading break.
 */
#pragma once
// The Mode 1 level list.
#include "frontend/LevelList.h"
#include "state/Selections.h"

namespace game {

class LevelSelectionBusSimu : public LevelList<LevelSelectionBusSimu> {
 public:
  engine::ObjectRef Before_Loading;  // waiting overlay between the choice and the loading screen

  static inline int32_t& LevelNo = selections::levelMode1;

  // The template adds the lock slot to this prefix; slot 0 belongs to level 1.
  static constexpr const char* kUnlockPrefix = "UnlockLevel";
  static constexpr const char* kOverlayName = "Before_Loading";
  static constexpr const char* kSequence = "Delay_Load";
  // The template's binding requires this class on LoadingPanel.
  static constexpr const char* kLoadingClass = "LoadingMode1";

  engine::Sequence Delay_Load() { return loadingBreak(); }

  static auto overlayMember() { return &LevelSelectionBusSimu::Before_Loading; }
  static auto sequenceMember() { return &LevelSelectionBusSimu::Delay_Load; }
  static void bind(engine::ClassBuilder<LevelSelectionBusSimu>& b) { bindList(b); }
};

}  // namespace game
