#pragma once
// The Mode 2 level controller: sets up the chosen level with the garage's bus,
// plays the intros of the first three levels, and serves the level's buttons
// and sliders. Pause, resume, replay, home and next each go through a short
// ad break under the waiting overlay; the bus's trigger component hands the
// end of the level back through GameComplete_Mode2.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "state/Selections.h"

namespace engine {
class AudioSource;
class Body;
class Camera;
class CutscenePlayer;
class Slider;
}  // namespace engine

namespace game {

class GamePlayeBusssMOde2 : public engine::BehaviourOf<GamePlayeBusssMOde2> {
 public:
  // PanelsM2 slots.
  static constexpr int kComplete = 0;  // the level-complete panel
  static constexpr int kPause = 1;     // the pause panel
  static constexpr int kBoarded = 2;   // the passengers are on board
  static constexpr int kInterim = 3;   // shown after an ad break until the way out ends
  engine::Array<engine::ObjectRef> PanelsM2;
  // One bus per vehicle. Their children by position (child 2 is the model):
  static constexpr int kBusFinishView = 0;  // the camera and the confetti of the finish
  static constexpr int kBusAlighting = 1;   // one child per level: who gets off at the finish
  static constexpr int kBusSeated = 3;      // the passengers seated while the bus drives
  static constexpr int kBusBoarding = 4;    // one child per level: who gets on at the stop
  engine::Array<engine::ObjectRef> PlayerM2;
  engine::Array<engine::ObjectRef> LevelsM2;         // one level object per level
  engine::Array<engine::ObjectRef> PosStartM2;       // per level
  engine::Array<engine::ObjectRef> PosPlayerPassUP;  // per level
  engine::Array<engine::ObjectRef> Pos_playerFinish; // per level
  // DataM2 slots.
  static constexpr int kWellDone = 0;         // the finish's celebration
  static constexpr int kDrivingControls = 1;  // the on-screen driving controls
  static constexpr int kLevelCamera = 2;      // the level's camera
  static constexpr int kDrivingDisplay = 3;   // the driving display, hidden during an intro
  static constexpr int kIntroCrowd = 4;       // the third level's intro: its crowd,
  static constexpr int kIntroView = 5;        // its camera
  static constexpr int kIntroTraffic = 6;     // and its traffic
  static constexpr int kIntroOverlay = 7;     // every intro's overlay
  static constexpr int kIntroTitle = 8;       // the first level's intro title
  engine::Array<engine::ObjectRef> DataM2;
  engine::Array<engine::ObjectRef> PassergerIDel;    // per level: waiting passengers
  engine::Array<engine::ObjectRef> Door_BusM2;       // per vehicle
  engine::Array<engine::ObjectRef> Trigger_Point2;   // per level
  engine::Array<engine::ObjectRef> Indicators_Me;
  engine::Array<engine::ObjectRef> HeadLights_Me;
  engine::Array<engine::ObjectRef> Cam_NUMBR_PNG;    // the camera-view indicator's images
  engine::Array<engine::ObjectRef> Traffic;          // per level
  engine::Ref<engine::AudioSource> Horn;
  static constexpr int kMusicSlider = 0;
  static constexpr int kSoundSlider = 1;  // the engine's sound
  engine::Array<engine::Ref<engine::Slider>> MusciSlider;
  // The cutscenes of the first two levels' intros.
  static constexpr int kFirstIntro = 0;
  static constexpr int kSecondIntro = 1;
  engine::Array<engine::Ref<engine::CutscenePlayer>> Cut_Scne;
  engine::ObjectRef Before_Loading;
  int32_t p = 0;
  // The pause panel's TILT button: shown only where the device has a motion
  // sensor.
  engine::ObjectRef TiltButton;

  static inline int32_t& _index = selections::vehicle;        // Garage._index
  static inline int32_t& LevelNo = selections::levelMode2;    // LevelSelectionBSM2.LevelNo

  void start() override;
  void update() override;

  void GamePaused();
  void Game_ResumeM2();
  void ReplayBSM2();
  void HOMEBS_M2();
  void Next();
  void GameComplete_Mode2();
  void Cam_PNG();
  void HornPlay();
  void HornPlayStop();
  void MusicControl();
  void Sound_Game();
  void MusicPlay();
  void MusicOFF();
  void Sound_ON();
  void Sound_OFF();
  void Steering();
  void Touch();
  void Tilt();
  void L3_AnimSkip();
  void Reward_Video_Main();

  // Delayed calls.
  void DelayL1();
  void DelayL2();
  void DelayPause();
  void DelayResume();
  void DelaYmain();

  // Timed sequences.
  engine::Sequence Delay_L3();
  engine::Sequence Delay_pauseM2();
  engine::Sequence Delay_Resume1();
  engine::Sequence Delay_Replay1();
  engine::Sequence Delayreplanext();
  engine::Sequence Delay_Home1();
  engine::Sequence DelayNext1();
  engine::Sequence Delay_Home();

  // The bus of the selected vehicle, its body, and the level camera.
  engine::Object& bus();
  engine::Body& busBody();
  engine::Camera& levelCamera();

  static void bind(engine::ClassBuilder<GamePlayeBusssMOde2>& b);

  // The levels with an intro, and how long each runs: the first two play
  // their cutscene; the third shows its crowd kThirdIntroCrowd in and ends
  // kThirdIntroRest later (L3_AnimSkip plays it kIntroSkipSpeed times faster).
  // The scene's cutscenes last as long (the content tests hold them to it).
  static constexpr int kFirstIntroLevel = 0;
  static constexpr int kSecondIntroLevel = 1;
  static constexpr int kThirdIntroLevel = 2;
  static constexpr double kFirstIntroLength = 9;
  static constexpr double kSecondIntroLength = 13;
  static constexpr double kThirdIntroCrowd = 10;
  static constexpr double kThirdIntroRest = 30;
  static constexpr float kIntroSkipSpeed = 8;
};

}  // namespace game
