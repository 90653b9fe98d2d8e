#pragma once
// The controller of the Mode 1 scene, the passenger route: sets the level up
// for the chosen bus and level, runs its opening, owns every on-screen
// operation (pause, resume, replay, home, next level, horn, control scheme,
// camera-view indicator, music and sound), boards the passengers at the stop
// and records the completed level.
//
// Every way out of normal play runs the same ad break: the Before_Loading
// overlay, 1.5 s, an interstitial, 0.5 s, the overlay off, then the way's own
// steps (mostly the loading panel and an ending 5 s later), then the banners.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Sequence.h"

namespace engine {
class AudioSource;
class Slider;
class VehicleController;
}  // namespace engine

namespace game {

class GamePlayeBusss : public engine::Behaviour {
 public:
  // 0 pause panel, 1 level-complete panel, 2 unused here, 3 loading panel.
  engine::Array<engine::ObjectRef> Panels;
  // Per vehicle: the buses; element Garage._index is the one driven.
  engine::Array<engine::ObjectRef> Playerbus;
  // Per level: the level's route objects; the length is the number of levels.
  engine::Array<engine::ObjectRef> LevelsBus;
  engine::Array<engine::ObjectRef> Pos_Start;            // per level
  engine::Array<engine::ObjectRef> Pos_point_PassngrUp;  // per level
  engine::Array<engine::ObjectRef> Pos_Bus_Pasngr_UP;    // per level
  // Shared objects: 0 the stop, 1 the boarding control, 3 and 4 toll notices,
  // 5 the toll barrier, 6 driving guide, 7 arrival notice, 8 gameplay camera,
  // 9 the driving controls.
  engine::Array<engine::ObjectRef> AssetsBus;
  engine::Array<engine::ObjectRef> Door_Bus;         // per vehicle
  engine::Array<engine::ObjectRef> PassengerUp;      // per vehicle
  engine::Array<engine::ObjectRef> Passn_UP_Dummy;   // 0: passengers waiting at the stop
  engine::Array<engine::ObjectRef> traffic;          // per level
  engine::Array<engine::ObjectRef> Char_Sit;         // per vehicle
  engine::Array<engine::ObjectRef> Cam_NUMBR_PNG;    // four indicator images
  engine::Array<engine::ObjectRef> Pssnger_Donw;
  engine::Array<engine::ObjectRef> Passmgr_d_dummy;
  engine::Ref<engine::AudioSource> Horn;
  int32_t p = 0;
  engine::Array<engine::Ref<engine::Slider>> MusciSlider;  // 0 music, 1 sound
  bool volum_SM = false;
  engine::ObjectRef Before_Loading;
  // The settings panel's TILT button: shown only where the device has a
  // motion sensor.
  engine::ObjectRef TiltButton;

  void start() override;
  void update() override;

  // Transitions.
  void GamePuased_BUSS();
  void RESUMEBSS();
  void ReplayBS();
  void HOMEBS();
  void Next();
  // Called by the bus at the end of its finish.
  void GameCompleteBS();
  void passerngersUP();
  void Cam_PNG();
  void HornPlay();
  void HornPlayStop();
  void Steering();
  void Touch();
  void Tilt();
  void MusicPlay();
  void MusicOFF();
  void Sound_ON();
  void Sound_OFF();
  void MusicControl();
  void Sound_Game();
  void VolumeBool_True();
  void VolumeBool_False();
  void Music_Chek();
  // Delayed calls by name.
  void delay1();
  void LoadPause();
  void DelayResume();
  void Delay_Home();

  // Timed sequences.
  engine::Sequence DelaystartCam();
  engine::Sequence DelayPassengerss();
  engine::Sequence Delay_Pause1();
  engine::Sequence Delay_resume1();
  engine::Sequence Delay_Replay1();
  engine::Sequence Delay_Home1();
  engine::Sequence Delay_Next11();
  engine::Sequence Delay_Next22();
  engine::Sequence DelayNext();

  // The driven bus and its vehicle controller.
  engine::Object& activeBus();
  engine::VehicleController& busController();

  static void bind(engine::ClassBuilder<GamePlayeBusss>& b);

 private:
  // Steps 1 to 4 of every ad break: 1.5 s, interstitial, 0.5 s, overlay off.
  engine::Sequence adBreak();
  static bool trafficOn();
};

}  // namespace game
