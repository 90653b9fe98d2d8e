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

class GamePlayeBusssMOde2 : public engine::Behaviour {
 public:
  // 0 level complete, 1 pause, 2 passengers on board, 3 interim panel after an ad break.
  engine::Array<engine::ObjectRef> PanelsM2;
  engine::Array<engine::ObjectRef> PlayerM2;         // one bus per vehicle
  engine::Array<engine::ObjectRef> LevelsM2;         // one level object per level
  engine::Array<engine::ObjectRef> PosStartM2;       // per level
  engine::Array<engine::ObjectRef> PosPlayerPassUP;  // per level
  engine::Array<engine::ObjectRef> Pos_playerFinish; // per level
  // 0 finish celebration, 1 driving controls, 2 the level camera, 3 driving
  // display, 4 to 7 the third level's intro, 8 the first level's intro title.
  engine::Array<engine::ObjectRef> DataM2;
  engine::Array<engine::ObjectRef> PassergerIDel;    // per level: waiting passengers
  engine::Array<engine::ObjectRef> Door_BusM2;       // per vehicle
  engine::Array<engine::ObjectRef> Trigger_Point2;   // per level
  engine::Array<engine::ObjectRef> Indicators_Me;
  engine::Array<engine::ObjectRef> HeadLights_Me;
  engine::Array<engine::ObjectRef> Cam_NUMBR_PNG;    // camera-view indicator, one shown
  engine::Array<engine::ObjectRef> Traffic;          // per level
  engine::Ref<engine::AudioSource> Horn;
  engine::Array<engine::Ref<engine::Slider>> MusciSlider;  // 0 music, 1 engine sound
  engine::Array<engine::Ref<engine::CutscenePlayer>> Cut_Scne;  // intros of levels 0 and 1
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
};

}  // namespace game
