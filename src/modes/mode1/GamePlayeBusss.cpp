/*
 * Runs a Mode 1 level from its opening to the way out of it. start places the chosen bus behind
 * the loading panel, delay1 sets up the level, and DelaystartCam hands over to the driving view.
 * Pause, resume, replay, home and next each start an ad-break sequence; after the break the
 * loading panel shows for 5 s and a delayed step finishes the change. Boarding runs as a sequence
 * of its own. The chosen bus and level come from the shared selections, while volumes and switches
 * go through the store.
 */
#include "modes/mode1/GamePlayeBusss.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "modes/common/LevelSteps.h"
#include "sim/vehicle/VehicleController.h"
#include "state/CompletionRecord.h"
#include "state/ContentCounts.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "state/SoundManager.h"
#include "state/Steering.h"

namespace game {

using engine::Camera;
using engine::world;
using T = GamePlayeBusss;

namespace {
// The chosen bus (Garage._index) and the chosen Mode 1 level (LevelSelectionBusSimu.LevelNo).
int v() { return selections::vehicle; }
int n() { return selections::levelMode1; }

engine::Camera& cameraOf(engine::ObjectRef& o) { return o->need<Camera>(); }
}  // namespace

// v() indexes Playerbus, so the chosen vehicle needs an entry there. The doors, boarding
// passengers and seated characters are looked up with the same index.
engine::Object& GamePlayeBusss::activeBus() { return *Playerbus[v()]; }
engine::VehicleController& GamePlayeBusss::busController() {
  return activeBus().need<engine::VehicleController>();
}

// Only the exact stored value for on counts. With any other value this class does not activate the
// level's traffic, and pausing or completing does not ask for the rectangle.
bool GamePlayeBusss::trafficOn() { return world().store().getInt(keys::kTraffic) == keys::kTrafficOn; }

// ---------------------------------------------------------------- opening

void GamePlayeBusss::start() {
  // LoadPause and GameCompleteBS set the time scale to 0, so a level sets it to 1 itself and does
  // not depend on how the last one ended.
  world().setTimeScale(1);
  steering::restore(world().store());
  invoke(&T::delay1, kOpeningLoading);
  Panels[kLoading]->setActive(true);
  engine::Object& bus = activeBus();
  bus.setActive(true);
  level::placeAt(bus, *Pos_Start[n()]);
  // The intro view stays on through the loading panel and the opening view, until DelaystartCam
  // switches it off.
  bus.child(kBusIntroView).setActive(true);
}

void GamePlayeBusss::delay1() {
  auto& store = world().store();
  Panels[kLoading]->setActive(false);
  // Both stored volumes are applied once here. After that update repeats this only while volum_SM
  // is set.
  SoundManager::instance().music().volume = store.getFloat(keys::kMusicVolume);
  busController().maxEngineVolume = store.getFloat(keys::kSoundVolume);
  AssetsBus[kDrivingGuide]->setActive(false);
  Passn_UP_Dummy[kWaiting]->setActive(true);
  LevelsBus[n()]->setActive(true);
  // One stop object serves all levels, so it is moved to this level's pick-up pose.
  level::placeAt(*AssetsBus[kStop], *Pos_point_PassngrUp[n()]);
  startSequence("DelaystartCam", DelaystartCam());
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusss::DelaystartCam() {
  co_await wait(kOpeningView);
  cameraOf(AssetsBus[kGameplayCamera]).setEnabled(true);
  activeBus().child(kBusIntroView).setActive(false);
  AssetsBus[kDrivingControls]->setActive(true);
  // Traffic comes in only now, together with the driving controls, and not while the opening view
  // is still running.
  if (trafficOn()) traffic[n()]->setActive(true);
}

// ---------------------------------------------------------------- transitions

void GamePlayeBusss::GamePuased_BUSS() {
  // Time is not stopped here. Play goes on through the 2 s break and the 5 s loading panel, until
  // LoadPause sets the scale to 0.
  level::beginAdBreak(*this, Before_Loading, "Delay_Pause1", Delay_Pause1());
  level::hideAdBanners(false);
}

void GamePlayeBusss::RESUMEBSS() {
  // Time has stood still since LoadPause, so it is started again before the break. The pause panel
  // itself goes only in DelayResume.
  world().setTimeScale(1);
  level::beginAdBreak(*this, Before_Loading, "Delay_resume1", Delay_resume1());
  level::hideAdBanners(true);
}

void GamePlayeBusss::ReplayBS() {
  world().setTimeScale(1);
  level::beginAdBreak(*this, Before_Loading, "Delay_Replay1", Delay_Replay1());
  Music_Chek();
  level::hideAdBanners(true);
}

void GamePlayeBusss::HOMEBS() {
  world().setTimeScale(1);
  level::beginAdBreak(*this, Before_Loading, "Delay_Home1", Delay_Home1());
  level::hideAdBanners(true);
}

void GamePlayeBusss::Next() {
  world().setTimeScale(1);
  // With 10 levels, n() runs from 0 to 9: level 8 still has a next one, while level 9 takes the
  // other sequence, which ends in the main menu.
  if (n() < LevelsBus.length() - 1) level::beginAdBreak(*this, Before_Loading, "Delay_Next11", Delay_Next11());
  else level::beginAdBreak(*this, Before_Loading, "Delay_Next22", Delay_Next22());
  level::hideAdBanners(true);
  Music_Chek();
}

engine::Sequence GamePlayeBusss::Delay_Pause1() {
  co_await level::adBreak(Before_Loading);
  invoke(&T::LoadPause, level::kLoadingShown);
  Panels[kLoading]->setActive(true);
  world().ads().showBannerTop();
  if (trafficOn()) world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusss::Delay_resume1() {
  co_await level::adBreak(Before_Loading);
  Panels[kLoading]->setActive(true);
  invoke(&T::DelayResume, level::kLoadingShown);
  level::showAdBanners();
}

engine::Sequence GamePlayeBusss::Delay_Replay1() {
  co_await level::adBreak(Before_Loading);
  Panels[kLoading]->setActive(true);
  // DelayNext reloads the active scene. Replay leaves the selected level alone, so the same level
  // opens again.
  startSequence("DelayNext", DelayNext());
  level::showAdBanners();
}

engine::Sequence GamePlayeBusss::Delay_Home1() {
  co_await level::adBreak(Before_Loading);
  Panels[kLoading]->setActive(true);
  invoke(&T::Delay_Home, level::kLoadingShown);
  level::showAdBanners();
}

engine::Sequence GamePlayeBusss::Delay_Next11() {
  co_await level::adBreak(Before_Loading);
  Panels[kLoading]->setActive(true);
  startSequence("DelayNext", DelayNext());
  // The level moves on only after the break, while DelayNext is still in its 5 s wait, so the
  // reloaded scene's start already reads the new number. Moving this into Next would change n()
  // while the old level is still up.
  selections::levelMode1 += 1;
  level::showAdBanners();
}

engine::Sequence GamePlayeBusss::Delay_Next22() {
  co_await level::adBreak(Before_Loading);
  Panels[kLoading]->setActive(true);
  invoke(&T::Delay_Home, level::kLoadingShown);
  level::showAdBanners();
}

void GamePlayeBusss::LoadPause() {
  // Time stops only as the pause panel appears. RESUMEBSS, ReplayBS and HOMEBS each set the scale
  // back to 1 before anything else.
  world().setTimeScale(0);
  Panels[kLoading]->setActive(false);
  Panels[kPause]->setActive(true);
}

void GamePlayeBusss::DelayResume() {
  Panels[kLoading]->setActive(false);
  Panels[kPause]->setActive(false);
  // Delay_resume1 put both banners up for the loading panel; only the top one stays during play.
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusss::DelayNext() {
  co_await wait(level::kLoadingShown);
  // Loading by the active scene's index reloads this same scene, so the level changes only through
  // the selection that start reads.
  world().loadScene(world().activeSceneIndex());
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusss::Delay_Home() {
  world().loadScene(scenes::kMain);
  Music_Chek();
  world().ads().hideRectBottomLeft();
}

// "MusicON" on starts the music, off stops it; nothing else does anything.
void GamePlayeBusss::Music_Chek() {
  auto& store = world().store();
  if (store.getInt(keys::kMusicSwitch) == keys::kMusicOn) level::playMenuMusic();
  if (store.getInt(keys::kMusicSwitch) == keys::kMusicOff) level::stopMenuMusic();
}

// ---------------------------------------------------------------- level complete

void GamePlayeBusss::GameCompleteBS() {
  // The completion is recorded first, as rateRun expects, and the rating is done before the panel
  // comes up and time stops. The scale then stays 0 until Next, ReplayBS or HOMEBS sets it back to
  // 1.
  recordCompletion(world().store(), keys::kMode1, n());
  level::rateRun(activeBus(), keys::kMode1, n());
  Panels[kComplete]->setActive(true);
  world().setTimeScale(0);
  if (trafficOn()) world().ads().showRectBottomLeft();
}

// ---------------------------------------------------------------- boarding

void GamePlayeBusss::passerngersUP() {
  // The gameplay camera is off while the boarding view at the stop shows; DelayPassengerss turns
  // it on again once kBoarding has passed.
  cameraOf(AssetsBus[kGameplayCamera]).setEnabled(false);
  Door_Bus[v()]->need<engine::Animator>().setBool("open", true);
  AssetsBus[kStop]->child(kStopBoardingView).setActive(true);
  Passn_UP_Dummy[kWaiting]->setActive(false);
  PassengerUp[v()]->setActive(true);
  startSequence("DelayPassengerss", DelayPassengerss());
}

engine::Sequence GamePlayeBusss::DelayPassengerss() {
  co_await wait(kBoarding);
  engine::Object& door = *Door_Bus[v()];
  door.child(kDoorLamp).setActive(true);
  auto& anim = door.need<engine::Animator>();
  // "open" is cleared as "doorclose" is set, so the animator never holds both. "doorclose" is
  // cleared after kDoorClosing, which leaves both off for the next use.
  anim.setBool("open", false);
  anim.setBool("doorclose", true);
  cameraOf(AssetsBus[kGameplayCamera]).setEnabled(true);
  Char_Sit[v()]->setActive(true);
  co_await wait(kDoorClosing);
  Door_Bus[v()]->need<engine::Animator>().setBool("doorclose", false);
}

// ---------------------------------------------------------------- camera view indicator

void GamePlayeBusss::Cam_PNG() { level::stepCameraView(p, Cam_NUMBR_PNG, /*logWrap=*/true); }

// ---------------------------------------------------------------- horn, controls, sound

void GamePlayeBusss::HornPlay() { Horn->play(); }
void GamePlayeBusss::HornPlayStop() { Horn->stop(); }

void GamePlayeBusss::Steering() { steering::chooseWheel(world().store()); }
void GamePlayeBusss::Touch() { steering::chooseButtons(world().store()); }
void GamePlayeBusss::Tilt() { steering::chooseTilt(world().store()); }

void GamePlayeBusss::MusicPlay() { level::playMenuMusic(); }
void GamePlayeBusss::MusicOFF() { level::stopMenuMusic(); }

// The switch reaches the horn and the engine at once.
void GamePlayeBusss::Sound_ON() {
  // The store and the bus get the same volume, so an update that copies the stored volumes does
  // not undo the switch.
  level::recordGameSound(true);
  Horn->setEnabled(true);
  busController().maxEngineVolume = keys::kVolumeFull;
}

void GamePlayeBusss::Sound_OFF() {
  level::recordGameSound(false);
  Horn->setEnabled(false);
  busController().maxEngineVolume = keys::kVolumeSilent;
}

void GamePlayeBusss::MusicControl() {
  // The slider's value goes through the store, so what is heard is what the next level start will
  // read.
  SoundManager::instance().music().volume = level::keepMusicVolume(MusciSlider[kMusicSlider]->value);
}

void GamePlayeBusss::Sound_Game() {
  busController().maxEngineVolume = level::keepSoundVolume(MusciSlider[kSoundSlider]->value);
}

void GamePlayeBusss::VolumeBool_True() { volum_SM = true; }
void GamePlayeBusss::VolumeBool_False() { volum_SM = false; }

void GamePlayeBusss::update() {
  // This comes before the early return, so the tilt choice is refreshed every frame whatever
  // volum_SM holds.
  steering::showTiltChoice(TiltButton.get());
  // While the flag is set, both volumes follow the store each frame, so a change written elsewhere
  // is heard at once. While it is clear they keep the last value applied.
  if (!volum_SM) return;
  auto& store = world().store();
  SoundManager::instance().music().volume = store.getFloat(keys::kMusicVolume);
  busController().maxEngineVolume = store.getFloat(keys::kSoundVolume);
}

// ---------------------------------------------------------------- registration

void GamePlayeBusss::bind(engine::ClassBuilder<GamePlayeBusss>& b) {
  using engine::need;
  // The needs mirror the two indexes used above. Lists read with n() are tied to the length of
  // LevelsBus, and lists read with v() to the number of garage vehicles, so a new level or bus
  // needs an entry in each list of its group. The names given as text are what scenes and controls
  // refer to, so renaming a member must leave them as they are.
  b.field("Panels", &T::Panels, need().slots({kPause, kComplete, kLoading}))
      .field("Playerbus", &T::Playerbus,
             need().per(game::content::kGarageVehicles).with("vehicle").with("body").with("PlayerBusSim")
                 .childSlots({kBusArrivalView, kBusPassengersOff, kBusIntroView, kBusSign, kBusHazards}))
      .field("LevelsBus", &T::LevelsBus, need().len(1).childSlots({kAfterStop}))
      .field("Pos_Start", &T::Pos_Start, need().levels("LevelsBus"))
      .field("Pos_point_PassngrUp", &T::Pos_point_PassngrUp, need().levels("LevelsBus"))
      .field("Pos_Bus_Pasngr_UP", &T::Pos_Bus_Pasngr_UP, need().levels("LevelsBus"))
      .field("AssetsBus", &T::AssetsBus,
             need()
                 .slots({kStop, kBoardButton, kTollAheadNotice, kTollNotice, kTollBarrier, kDrivingGuide,
                         kArrivedNotice, kGameplayCamera, kDrivingControls})
                 .elementChildSlots(kStop, {kStopBoardingView})
                 .elementWith(kTollBarrier, "animator")
                 .elementWith(kGameplayCamera, "camera"))
      .field("Door_Bus", &T::Door_Bus, need().per(game::content::kGarageVehicles).with("animator").childSlots({kDoorLamp}))
      .field("PassengerUp", &T::PassengerUp, need().per(game::content::kGarageVehicles))
      .field("Passn_UP_Dummy", &T::Passn_UP_Dummy, need().slots({kWaiting}))
      .field("traffic", &T::traffic, need().levels("LevelsBus"))
      .field("Char_Sit", &T::Char_Sit, need().per(game::content::kGarageVehicles))
      .field("Cam_NUMBR_PNG", &T::Cam_NUMBR_PNG, need().len(level::kCameraViews))
      .field("Pssnger_Donw", &T::Pssnger_Donw)
      .field("Passmgr_d_dummy", &T::Passmgr_d_dummy)
      .field("Horn", &T::Horn)
      .field("p", &T::p)
      .field("MusciSlider", &T::MusciSlider, need().slots({kMusicSlider, kSoundSlider}))
      .field("volum_SM", &T::volum_SM)
      .field("Before_Loading", &T::Before_Loading)
      .field("TiltButton", &T::TiltButton)
      .op("GamePuased_BUSS", &T::GamePuased_BUSS)
      .op("RESUMEBSS", &T::RESUMEBSS)
      .op("ReplayBS", &T::ReplayBS)
      .op("HOMEBS", &T::HOMEBS)
      .op("Next", &T::Next)
      .op("GameCompleteBS", &T::GameCompleteBS)
      .op("passerngersUP", &T::passerngersUP)
      .op("Cam_PNG", &T::Cam_PNG)
      .op("HornPlay", &T::HornPlay)
      .op("HornPlayStop", &T::HornPlayStop)
      .op("Steering", &T::Steering)
      .op("Touch", &T::Touch)
      .op("Tilt", &T::Tilt)
      .op("MusicPlay", &T::MusicPlay)
      .op("MusicOFF", &T::MusicOFF)
      .op("Sound_ON", &T::Sound_ON)
      .op("Sound_OFF", &T::Sound_OFF)
      .op("MusicControl", &T::MusicControl)
      .op("Sound_Game", &T::Sound_Game)
      .op("VolumeBool_True", &T::VolumeBool_True)
      .op("VolumeBool_False", &T::VolumeBool_False)
      .op("Music_Chek", &T::Music_Chek)
      .op("delay1", &T::delay1)
      .op("LoadPause", &T::LoadPause)
      .op("DelayResume", &T::DelayResume)
      .op("Delay_Home", &T::Delay_Home);
}
ENGINE_REGISTER(GamePlayeBusss)

}  // namespace game
