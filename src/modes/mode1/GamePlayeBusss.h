#pragma once
// The controller of the Mode 1 scene, the passenger route: sets the level up
// for the chosen bus and level, runs its opening, owns every on-screen
// operation (pause, resume, replay, home, next level, horn, control scheme,
// camera-view indicator, music and sound), boards the passengers at the stop
// and records the completed level.
//
// Every way out of normal play runs the same ad break: the Before_Loading
// overlay, 1.5 s, an interstitial, 0.5 s, the overlay off, then the way's own
// steps (mostly the loading panel and an ending 5 s later), then the banners
// (modes/common/LevelSteps.h).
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

class GamePlayeBusss : public engine::BehaviourOf<GamePlayeBusss> {
 public:
  // Panels slots (slot 2 holds the fail panel, which Mode 1 never shows).
  static constexpr int kPause = 0;     // the pause panel
  static constexpr int kComplete = 1;  // the level-complete panel
  static constexpr int kLoading = 3;   // the loading panel of the opening and the ways out
  engine::Array<engine::ObjectRef> Panels;
  // Per vehicle: the buses; element Garage._index is the one driven. Their
  // children by position:
  static constexpr int kBusArrivalView = 0;    // the camera at the finish
  static constexpr int kBusPassengersOff = 1;  // the passengers getting off at the finish
  static constexpr int kBusIntroView = 2;      // the camera of the opening
  static constexpr int kBusSign = 3;           // the destination sign, off at the finish
  static constexpr int kBusHazards = 4;        // the hazard lights of the finish
  engine::Array<engine::ObjectRef> Playerbus;
  // Per level: the level's route objects; the length is the number of
  // levels. Child kAfterStop shows once the bus leaves the passenger stop.
  static constexpr int kAfterStop = 0;
  engine::Array<engine::ObjectRef> LevelsBus;
  engine::Array<engine::ObjectRef> Pos_Start;            // per level
  engine::Array<engine::ObjectRef> Pos_point_PassngrUp;  // per level
  engine::Array<engine::ObjectRef> Pos_Bus_Pasngr_UP;    // per level
  // AssetsBus slots: the level's shared objects (slot 2 holds a stop hint
  // nothing shows).
  static constexpr int kStop = 0;             // the passenger stop, placed for the level
  static constexpr int kBoardButton = 1;      // the control that boards the passengers
  static constexpr int kTollAheadNotice = 3;  // shown as the bus nears the toll plaza
  static constexpr int kTollNotice = 4;       // shown while the toll is paid
  static constexpr int kTollBarrier = 5;      // the barrier's animator lifts it
  static constexpr int kDrivingGuide = 6;     // the driving guide, hidden while the bus is held
  static constexpr int kArrivedNotice = 7;    // shown at the finish
  static constexpr int kGameplayCamera = 8;   // the chase camera
  static constexpr int kDrivingControls = 9;  // the on-screen driving controls
  engine::Array<engine::ObjectRef> AssetsBus;
  // The stop's child kStopBoardingView: the camera while the passengers board.
  static constexpr int kStopBoardingView = 1;
  // Per vehicle: the door; its child kDoorLamp lights as it closes.
  static constexpr int kDoorLamp = 0;
  engine::Array<engine::ObjectRef> Door_Bus;
  engine::Array<engine::ObjectRef> PassengerUp;      // per vehicle
  static constexpr int kWaiting = 0;                 // Passn_UP_Dummy: the passengers waiting at the stop
  engine::Array<engine::ObjectRef> Passn_UP_Dummy;
  engine::Array<engine::ObjectRef> traffic;          // per level
  engine::Array<engine::ObjectRef> Char_Sit;         // per vehicle
  engine::Array<engine::ObjectRef> Cam_NUMBR_PNG;    // the camera-view indicator's images
  engine::Array<engine::ObjectRef> Pssnger_Donw;
  engine::Array<engine::ObjectRef> Passmgr_d_dummy;
  engine::Ref<engine::AudioSource> Horn;
  int32_t p = 0;
  static constexpr int kMusicSlider = 0;
  static constexpr int kSoundSlider = 1;
  engine::Array<engine::Ref<engine::Slider>> MusciSlider;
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
  // Delayed calls.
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
  // The loading panel of the opening shows this long,
  static constexpr double kOpeningLoading = 3;
  // then the bus's own camera this long before the chase camera and the controls.
  static constexpr double kOpeningView = 4;
  // The passengers board this long before the door closes, which takes kDoorClosing.
  static constexpr double kBoarding = 9;
  static constexpr double kDoorClosing = 2;

  static bool trafficOn();
};

}  // namespace game
