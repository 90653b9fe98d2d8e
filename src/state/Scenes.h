#pragma once
// The game's scene table: every scene by name with its build index. The game
// starts in build index 0, the privacy consent.
#include <string>
#include <vector>

#include "engine/scene/SceneTable.h"

namespace game {

namespace scenes {
inline const char* const kConsent = "Consent";
inline const char* const kSplash = "Splash";
inline const char* const kMain = "Main";
inline const char* const kModeSelection = "ModeSelectionBus";
inline const char* const kMainMenuScene = "MainMenuScene";
inline const char* const kGamePlayBus = "GamePlayBus";
inline const char* const kMode1 = "Mode1";
inline const char* const kMode2 = "Mode2";
inline const char* const kMode3 = "Mode3";
}  // namespace scenes

// The build list in build-index order.
engine::SceneTable buildList();

}  // namespace game
