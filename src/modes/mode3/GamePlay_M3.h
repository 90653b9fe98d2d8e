#pragma once
// The traffic-rules level controller: shows the chosen bus at the chosen
// level's start under its instruction panel, runs pause, resume, replay, home
// and next, the fail and completion panels behind their ad breaks, the
// camera-view indicator and the level's sound switches. The bus's Player_M3
// hands it the end of the level.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "state/Selections.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class GamePlay_M3 : public engine::BehaviourOf<GamePlay_M3> {
 public:
  // The garage's vehicle and this mode's level (LevelSelectionBusSimu_M3.LevelNo).
  static inline int32_t& _index = game::selections::vehicle;
  static inline int32_t& LevelNo = game::selections::levelMode3;

  engine::Array<engine::ObjectRef> Players_M3;       // one bus per garage vehicle
  engine::Array<engine::ObjectRef> Pos_StartM3;      // start pose per level
  engine::Array<engine::ObjectRef> Finish_Position;  // finish pose per level
  // PanelsM3 slots.
  static constexpr int kComplete = 0;    // the level-complete panel
  static constexpr int kPause = 1;       // the pause panel
  static constexpr int kFailed = 2;      // the level-failed panel
  static constexpr int kRuleBroken = 3;  // the notice that a rule was broken, before the fail
  engine::Array<engine::ObjectRef> PanelsM3;
  // Instruction panel per level; its child kInstAnimation is animated while
  // the panel is up.
  static constexpr int kInstAnimation = 0;
  engine::Array<engine::ObjectRef> Inst_Panel;
  // Ins_Triger slots: the alerts the route's volumes show.
  static constexpr int kRightTurnAlert = 0;
  static constexpr int kLeftTurnAlert = 1;
  static constexpr int kLevel3Alert = 2;
  static constexpr int kLevel4Alert = 3;
  static constexpr int kFinalLevelAlert = 4;
  engine::Array<engine::ObjectRef> Ins_Triger;
  engine::Array<engine::ObjectRef> Levels_M3;        // one level object per level
  // Others_M3 slots (slot 11 holds parked cars nothing switches).
  static constexpr int kMainCamera = 0;       // the driving camera, off once the finish view takes over
  static constexpr int kControls = 1;         // the driving controls, hidden at a finish
  static constexpr int kLevelCleared = 2;     // shown when a finish passes the level
  static constexpr int kHud = 3;              // the driving display, once the instructions close
  static constexpr int kSignal = 4;           // the third and fourth levels' signal (animator "signalon")
  static constexpr int kLevel4Walkers = 5;    // two pedestrians (5 and 6) of the fourth level,
  static constexpr int kLevel5Walkers = 7;    // and two (7 and 8) of the fifth: animator and waypoints
  static constexpr int kFinalSignal = 9;      // the fifth level's signal (animator "signalon")
  static constexpr int kSignalGreen = 10;     // kSignal's green lamp, off while it is red
  static constexpr int kAllFollowed = 12;     // the final level's "every rule followed"
  static constexpr int kBrokenSummary = 13;   // the final level's "a rule was broken"
  static constexpr int kWalkersPerLevel = 2;
  engine::Array<engine::ObjectRef> Others_M3;
  // Rules_PNG_M3 slots: a verdict's image among the children of the
  // followed or broken slot (kVerdictImages each), and its banner.
  static constexpr int kFollowedImages = 0;
  static constexpr int kBrokenImages = 1;
  static constexpr int kFollowedBanner = 2;
  static constexpr int kBrokenBanner = 3;
  // The pictures of a self-switching light's verdict: stopped, ran it.
  static constexpr int kLightFollowedImage = 4;
  static constexpr int kLightBrokenImage = 5;
  static constexpr int kVerdictImages = 4;
  engine::Array<engine::ObjectRef> Rules_PNG_M3;
  engine::Array<engine::ObjectRef> Music_Complet;    // one per garage vehicle
  engine::Array<engine::ObjectRef> Cam_NUMBR_PNG;    // the camera-view indicator's images
  // The final level's summary pictures: one per verdict of its four checks
  // (Player_M3's R1 to R4 pick them), and kNotJudged for a check never met.
  static constexpr int kRightFollowedPicture = 0;
  static constexpr int kLeftFollowedPicture = 1;
  static constexpr int kRedFollowedPicture = 2;
  static constexpr int kRedAgainFollowedPicture = 3;
  static constexpr int kRightBrokenPicture = 4;
  static constexpr int kLeftBrokenPicture = 5;
  static constexpr int kRedBrokenPicture = 6;
  static constexpr int kRedAgainBrokenPicture = 7;
  static constexpr int kNotJudged = 9;
  engine::Array<engine::ObjectRef> L5_Follow_PNG;
  engine::Ref<engine::AudioSource> Horn;
  engine::Ref<engine::AudioSource> btn_Panel_Int_close;
  int32_t p = 0;  // camera-view image shown, 0..3
  engine::Ref<engine::Text> totalCoins;
  engine::ObjectRef Before_Loading;  // overlay of the ad breaks
  // The TILT button beside the steering switch: shown only where the device
  // has a motion sensor.
  engine::ObjectRef TiltButton;
  // The fail panel's line that says why the level was failed: the verdict of
  // the rule that was broken, or the closed road driven into. A scene may do
  // without it.
  engine::Ref<engine::Text> FailReason;
  static constexpr const char* kClosedRoad = "You drove onto a closed road.";

  // The bus in play: element _index of Players_M3.
  engine::Object& vehicle();

  void start() override;
  void update() override;

  void Delay_Inst1();
  void Inst_PanelStart();
  void Pause_M3();
  void Resume_M3();
  void Replay_M3();
  void Home_M3();
  void Next();
  void Fail_GameM3();
  void GameComplete_Mode3();
  void Cam_PNG();
  void btn_Close_Sound();
  void MusicPlay();
  void MusicOFF();
  void HornPlay();
  void HornPlayStop();
  void Sound_OFF();
  void Sound_ON();
  void Steering();
  void Touch();
  void Tilt();
  void Reward_Video_Main();
  void DelaYmain();
  // What the fail panel will say the level was failed for.
  void failBecause(const std::string& why);

  engine::Sequence Delay_Inst();
  engine::Sequence delay_Pause1();
  engine::Sequence Delay_Fail1();
  engine::Sequence Delay_Complet1();

  static void bind(engine::ClassBuilder<GamePlay_M3>& b);

 private:
  // The instruction panel's animation starts this long after the level.
  static constexpr double kInstAnimationDelay = 1.5;
  // Closing the instructions: the panel closes, and the driving display
  // shows, each this long after the step before.
  static constexpr double kInstClosing = 0.4;
  // The third level starts with its signal up.
  static constexpr int kSignalLevel = 2;
  // The engine's volume with the game sound on: Mode 3's own.
  static constexpr float kEngineVolume = 0.85f;
  // No panel to hide after an ad break.
  static constexpr int kNoPanel = -1;

  // Mode 3's ad break: the common break, then `show` is activated and `hide`
  // (unless kNoPanel) deactivated in PanelsM3, then the banners.
  engine::Sequence adBreak(int show, int hide);
  // What Others_M3 holds, from the slot names.
  static engine::Need othersNeed();
};

}  // namespace game
