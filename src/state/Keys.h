#pragma once
// Store keys shared across scenes. States are small integers compared for
// equality; any other value, an absent key included, counts as not set.
#include <string>

namespace game::keys {

// prefix + N in plain decimal digits: "UnlockLevelM2" + 3 -> "UnlockLevelM23".
inline std::string indexed(const std::string& prefix, int n) { return prefix + std::to_string(n); }

// What one mode's completion record writes besides the shared keys.
struct ModeProgress {
  const char* unlockPrefix;
  const char* counter;
  const char* fill;
};

inline constexpr ModeProgress kMode1{"UnlockLevel", "Total_Mode_CompltM2", "fillM2"};
inline constexpr ModeProgress kMode2{"UnlockLevelM2", "Total_Mode_Complt_M10", "fillM1"};
inline constexpr ModeProgress kMode3{"UnlockLevelM3", "Total_Mode_Complt_M13", "fillM3"};

// Sound states of "All_Sounds".
inline constexpr int kAllSoundsOn = 3;
inline constexpr int kAllSoundsOff = 4;
// "Traffic_OK" 6: the traffic setting of the main menu is on.
inline constexpr int kTrafficOn = 6;

// The player chose to steer by tilting the phone: kTiltChosen, else (the
// wheel or the buttons chosen since) kTiltNotChosen. Kept apart from the
// wheel/buttons choice, which the game does not store.
inline constexpr const char* kTiltSteering = "TiltSteering";
inline constexpr int kTiltChosen = 1;
inline constexpr int kTiltNotChosen = 0;

}  // namespace game::keys
