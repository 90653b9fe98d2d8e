#pragma once
// The store's keys and the values the game keeps under them, each named once
// here. States are small integers compared for equality; any other value, an
// absent key included (it reads 0), counts as not set. The strings and the
// numbers are what saves already hold: they never change.
#include <cstdint>
#include <string>

namespace game::keys {

// prefix + N in plain decimal digits: "UnlockLevelM2" + 3 -> "UnlockLevelM23".
inline std::string indexed(const std::string& prefix, int n) { return prefix + std::to_string(n); }

// ------------------------------------------------------------ balances

inline constexpr const char* kCoins = "TotalCash";
inline constexpr const char* kDiamonds = "TotalCash_Diomnd";
inline constexpr const char* kPurpleGems = "TotalCash_Purple";

// ------------------------------------------------------------ progress

// What one mode's completion record writes besides the shared keys: its
// unlock prefix (+ level), its completion counter and its menu fill; and,
// after the record, the best star rating of the level (prefix + level).
struct ModeProgress {
  const char* unlockPrefix;
  const char* counter;
  const char* fill;
  const char* bestStarsPrefix;
};

// "BestStarsM1_" + N: the most stars (1 to 3) a run of level N of Mode 1
// earned; absent (0) until it was first completed. The underscore keeps
// the family clear of "Total_Mode_Complt_M1" + digits and "fillM" + digits.
inline constexpr ModeProgress kMode1{"UnlockLevel", "Total_Mode_CompltM2", "fillM2", "BestStarsM1_"};
inline constexpr ModeProgress kMode2{"UnlockLevelM2", "Total_Mode_Complt_M10", "fillM1", "BestStarsM2_"};
inline constexpr ModeProgress kMode3{"UnlockLevelM3", "Total_Mode_Complt_M13", "fillM3", "BestStarsM3_"};

// A mode's unlock key + N reads kUnlocked once level N is completed, which
// opens the button of level N + 1 in that mode's list.
inline constexpr int kUnlocked = 1;
// "Level" + N: level N of some mode was completed.
inline constexpr const char* kLevelCompletedPrefix = "Level";
inline constexpr int kLevelCompleted = 1;
// "main" kMainPlayed: a level was completed at least once.
inline constexpr const char* kMain = "main";
inline constexpr int kMainPlayed = 6;

// ------------------------------------------------------------ garage

// "Vehicle" + N reads kVehicleOwned once vehicle N is bought (vehicle 0
// always is).
inline constexpr const char* kVehicleOwnedPrefix = "Vehicle";
inline constexpr int kVehicleOwned = 1;

// ------------------------------------------------------------ the claim ladder

// The rung the next coin claim pays (Get_coins.Count): absent before the
// first claim.
inline constexpr const char* kClaimRung = "counter";

// ------------------------------------------------------------ consent and profile

// "PPP" kPolicyAccepted: the privacy policy was accepted, the consent is
// not asked again.
inline constexpr const char* kPolicy = "PPP";
inline constexpr int kPolicyAccepted = 5;
// The player's name, and "PF_Panel" kNameSaved once one was saved.
inline constexpr const char* kPlayerName = "name";
inline constexpr const char* kNameEntry = "PF_Panel";
inline constexpr int kNameSaved = 10;
// "profile_Panel" kProfileSaved skips the name entry as kNameSaved does.
// Nothing in the game writes it.
inline constexpr const char* kProfile = "profile_Panel";
inline constexpr int kProfileSaved = 33;
// The chosen avatar (0 to 5) and flag (0 to 11).
inline constexpr const char* kAvatar = "avtr";
inline constexpr const char* kFlag = "flag";

// ------------------------------------------------------------ sound and music

// "All_Sounds": the levels' game-sound switch, on or off; absent is neither.
inline constexpr const char* kAllSounds = "All_Sounds";
inline constexpr int kAllSoundsOn = 3;
inline constexpr int kAllSoundsOff = 4;
// The music and game-sound volumes of the levels' sliders, 0 to 1; the
// consent and the splash put both back to full at every launch.
inline constexpr const char* kMusicVolume = "MY_music";
inline constexpr const char* kSoundVolume = "MY_Sound";
inline constexpr float kVolumeFull = 1.0f;
inline constexpr float kVolumeSilent = 0.0f;
// "MusicON": Mode 1's replay, next and home start the menu music at
// kMusicOn and stop it at kMusicOff. Nothing in the game writes it.
inline constexpr const char* kMusicSwitch = "MusicON";
inline constexpr int kMusicOn = 3;
inline constexpr int kMusicOff = 4;
// The sound manager plays music only while "Music" reads kManagerPlays and
// effects only while "Sound" does. Nothing in the game writes either.
inline constexpr const char* kManagerMusic = "Music";
inline constexpr const char* kManagerSound = "Sound";
inline constexpr int kManagerPlays = 0;

// ------------------------------------------------------------ traffic

// "Traffic_OK": the main menu's traffic setting; absent reads off.
inline constexpr const char* kTraffic = "Traffic_OK";
inline constexpr int kTrafficOn = 6;
inline constexpr int kTrafficOff = 0;

// ------------------------------------------------------------ steering

// The player chose to steer by tilting the phone: kTiltChosen, else (the
// wheel or the buttons chosen since) kTiltNotChosen. Kept apart from the
// wheel/buttons choice, which the game does not store.
inline constexpr const char* kTiltSteering = "TiltSteering";
inline constexpr int kTiltChosen = 1;
inline constexpr int kTiltNotChosen = 0;

// ------------------------------------------------------------ Mode 3's rules

// The player's last press of each indicator button: kIndicatorOn switched
// that side on, kIndicatorOff switched it off. A Mode 3 level starts with
// both off; its indicator checks ask for kIndicatorOn.
inline constexpr const char* kRightIndicator = "Right_Indicator";
inline constexpr const char* kLeftIndicator = "Left_Indicator";
inline constexpr int kIndicatorOn = 3;
inline constexpr int kIndicatorOff = 4;
// "chek": the verdict of the level's last rule check; a level starts with
// kNoVerdict. A finish that reads kRuleBroken fails the level.
inline constexpr const char* kVerdict = "chek";
inline constexpr int kNoVerdict = 0;
inline constexpr int kRuleFollowed = 4;
inline constexpr int kRuleBroken = 5;
// "chek_L5": whether any rule of the level was broken so far, for the final
// level's finish and summary: kNoneBroken from the start, kOneBroken after
// the first broken rule.
inline constexpr const char* kAnyBroken = "chek_L5";
inline constexpr int kNoneBroken = 7;
inline constexpr int kOneBroken = 8;

// ------------------------------------------------------------ every key

// Every key above, for the rule that no two can ever be the same string: the
// keys that stand alone and the families (prefix + N in decimal digits). A
// new key goes here too.
inline constexpr const char* kSingleKeys[] = {
    kCoins, kDiamonds, kPurpleGems, kMode1.counter, kMode1.fill, kMode2.counter, kMode2.fill, kMode3.counter,
    kMode3.fill, kMain, kClaimRung, kPolicy, kPlayerName, kNameEntry, kProfile, kAvatar, kFlag, kAllSounds,
    kMusicVolume, kSoundVolume, kMusicSwitch, kManagerMusic, kManagerSound, kTraffic, kTiltSteering,
    kRightIndicator, kLeftIndicator, kVerdict, kAnyBroken};
inline constexpr const char* kKeyFamilies[] = {kMode1.unlockPrefix,    kMode2.unlockPrefix,    kMode3.unlockPrefix,
                                               kLevelCompletedPrefix,  kVehicleOwnedPrefix,    kMode1.bestStarsPrefix,
                                               kMode2.bestStarsPrefix, kMode3.bestStarsPrefix};

}  // namespace game::keys
