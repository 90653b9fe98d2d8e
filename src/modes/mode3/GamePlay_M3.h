#pragma once
// The traffic-rules level controller: shows the chosen bus at the chosen
// level's start under its instruction panel, runs pause, resume, replay, home
// and next, the fail and completion panels behind their ad breaks, the
// camera-view indicator and the level's sound switches. The bus's Player_M3
// hands it the end of the level.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "state/Selections.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class GamePlay_M3 : public engine::Behaviour {
 public:
  // The garage's vehicle and this mode's level (LevelSelectionBusSimu_M3.LevelNo).
  static inline int32_t& _index = game::selections::vehicle;
  static inline int32_t& LevelNo = game::selections::levelMode3;

  engine::Array<engine::ObjectRef> Players_M3;       // one bus per garage vehicle
  engine::Array<engine::ObjectRef> Pos_StartM3;      // start pose per level
  engine::Array<engine::ObjectRef> Finish_Position;  // finish pose per level
  engine::Array<engine::ObjectRef> PanelsM3;         // 0 complete, 1 pause, 2 failed, 3 rule-broken notice
  engine::Array<engine::ObjectRef> Inst_Panel;       // instruction panel per level
  engine::Array<engine::ObjectRef> Ins_Triger;       // alert images
  engine::Array<engine::ObjectRef> Levels_M3;        // one level object per level
  engine::Array<engine::ObjectRef> Others_M3;        // cameras, signals, pedestrians, banners
  engine::Array<engine::ObjectRef> Rules_PNG_M3;     // verdict images and banners
  engine::Array<engine::ObjectRef> Music_Complet;    // one per garage vehicle
  engine::Array<engine::ObjectRef> Cam_NUMBR_PNG;    // camera-view indicator, one image shown
  engine::Array<engine::ObjectRef> L5_Follow_PNG;    // the final level's summary pictures
  engine::Ref<engine::AudioSource> Horn;
  engine::Ref<engine::AudioSource> btn_Panel_Int_close;
  int32_t p = 0;  // camera-view image shown, 0..3
  engine::Ref<engine::Text> totalCoins;
  engine::ObjectRef Before_Loading;  // overlay of the ad breaks
  // The TILT button beside the steering switch: shown only where the device
  // has a motion sensor.
  engine::ObjectRef TiltButton;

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

  engine::Sequence Delay_Inst();
  engine::Sequence delay_Pause1();
  engine::Sequence Delay_Fail1();
  engine::Sequence Delay_Complet1();

  static void bind(engine::ClassBuilder<GamePlay_M3>& b);

 private:
  // The ad break's shared steps; the caller has shown Before_Loading.
  // Then `show` is activated and `hide` (if not -1) deactivated in PanelsM3.
  engine::Sequence adBreak(int show, int hide);
};

}  // namespace game
