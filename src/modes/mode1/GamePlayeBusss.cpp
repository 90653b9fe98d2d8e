#include "modes/mode1/GamePlayeBusss.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/VehicleController.h"
#include "state/CompletionRecord.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "state/SoundManager.h"
#include "state/Steering.h"

namespace game {

using engine::Camera;
using engine::world;

namespace {
// The chosen bus (Garage._index) and the chosen Mode 1 level (LevelSelectionBusSimu.LevelNo).
int v() { return selections::vehicle; }
int n() { return selections::levelMode1; }

engine::Camera& cameraOf(engine::ObjectRef& o) { return o->need<Camera>(); }
void placeAt(engine::Object& o, engine::Object& at) {
  o.setPosition(at.position());
  o.setRotation(at.rotation());
}
}  // namespace

engine::Object& GamePlayeBusss::activeBus() { return *Playerbus[v()]; }
engine::VehicleController& GamePlayeBusss::busController() {
  return activeBus().need<engine::VehicleController>();
}

bool GamePlayeBusss::trafficOn() { return world().store().getInt("Traffic_OK") == keys::kTrafficOn; }

// ---------------------------------------------------------------- opening

void GamePlayeBusss::start() {
  world().setTimeScale(1);
  steering::restore(world().store());
  invoke("delay1", 3);
  Panels[3]->setActive(true);
  engine::Object& bus = activeBus();
  bus.setActive(true);
  placeAt(bus, *Pos_Start[n()]);
  bus.child(2).setActive(true);
}

void GamePlayeBusss::delay1() {
  auto& store = world().store();
  Panels[3]->setActive(false);
  SoundManager::instance().music().volume = store.getFloat("MY_music");
  busController().maxEngineVolume = store.getFloat("MY_Sound");
  AssetsBus[6]->setActive(false);
  Passn_UP_Dummy[0]->setActive(true);
  LevelsBus[n()]->setActive(true);
  placeAt(*AssetsBus[0], *Pos_point_PassngrUp[n()]);
  startSequence("DelaystartCam", DelaystartCam());
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusss::DelaystartCam() {
  co_await wait(4);
  cameraOf(AssetsBus[8]).setEnabled(true);
  activeBus().child(2).setActive(false);
  AssetsBus[9]->setActive(true);
  if (trafficOn()) traffic[n()]->setActive(true);
}

// ---------------------------------------------------------------- transitions

void GamePlayeBusss::GamePuased_BUSS() {
  Before_Loading->setActive(true);
  startSequence("Delay_Pause1", Delay_Pause1());
  world().ads().hideBannerTop();
}

void GamePlayeBusss::RESUMEBSS() {
  world().setTimeScale(1);
  Before_Loading->setActive(true);
  startSequence("Delay_resume1", Delay_resume1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusss::ReplayBS() {
  world().setTimeScale(1);
  Before_Loading->setActive(true);
  startSequence("Delay_Replay1", Delay_Replay1());
  Music_Chek();
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusss::HOMEBS() {
  world().setTimeScale(1);
  Before_Loading->setActive(true);
  startSequence("Delay_Home1", Delay_Home1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusss::Next() {
  world().setTimeScale(1);
  Before_Loading->setActive(true);
  if (n() < LevelsBus.length() - 1) startSequence("Delay_Next11", Delay_Next11());
  else startSequence("Delay_Next22", Delay_Next22());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
  Music_Chek();
}

engine::Sequence GamePlayeBusss::adBreak() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
}

engine::Sequence GamePlayeBusss::Delay_Pause1() {
  co_await adBreak();
  invoke("LoadPause", 5);
  Panels[3]->setActive(true);
  world().ads().showBannerTop();
  if (trafficOn()) world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusss::Delay_resume1() {
  co_await adBreak();
  Panels[3]->setActive(true);
  invoke("DelayResume", 5);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusss::Delay_Replay1() {
  co_await adBreak();
  Panels[3]->setActive(true);
  startSequence("DelayNext", DelayNext());
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusss::Delay_Home1() {
  co_await adBreak();
  Panels[3]->setActive(true);
  invoke("Delay_Home", 5);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusss::Delay_Next11() {
  co_await adBreak();
  Panels[3]->setActive(true);
  startSequence("DelayNext", DelayNext());
  selections::levelMode1 += 1;
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusss::Delay_Next22() {
  co_await adBreak();
  Panels[3]->setActive(true);
  invoke("Delay_Home", 5);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

void GamePlayeBusss::LoadPause() {
  world().setTimeScale(0);
  Panels[3]->setActive(false);
  Panels[0]->setActive(true);
}

void GamePlayeBusss::DelayResume() {
  Panels[3]->setActive(false);
  Panels[0]->setActive(false);
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusss::DelayNext() {
  co_await wait(5);
  world().loadScene(world().activeSceneIndex());
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusss::Delay_Home() {
  world().loadScene(scenes::kMain);
  Music_Chek();
  world().ads().hideRectBottomLeft();
}

// "MusicON" 3 starts the music, 4 stops it; nothing else does anything.
void GamePlayeBusss::Music_Chek() {
  auto& store = world().store();
  if (store.getInt("MusicON") == 3) SoundManager::instance().PlaymenuSound();
  if (store.getInt("MusicON") == 4) SoundManager::instance().PlaymenuSoundoff();
}

// ---------------------------------------------------------------- level complete

void GamePlayeBusss::GameCompleteBS() {
  recordCompletion(world().store(), keys::kMode1, n());
  Panels[1]->setActive(true);
  world().setTimeScale(0);
  if (trafficOn()) world().ads().showRectBottomLeft();
}

// ---------------------------------------------------------------- boarding

void GamePlayeBusss::passerngersUP() {
  cameraOf(AssetsBus[8]).setEnabled(false);
  Door_Bus[v()]->need<engine::Animator>().setBool("open", true);
  AssetsBus[0]->child(1).setActive(true);
  Passn_UP_Dummy[0]->setActive(false);
  PassengerUp[v()]->setActive(true);
  startSequence("DelayPassengerss", DelayPassengerss());
}

engine::Sequence GamePlayeBusss::DelayPassengerss() {
  co_await wait(9);
  engine::Object& door = *Door_Bus[v()];
  door.child(0).setActive(true);
  auto& anim = door.need<engine::Animator>();
  anim.setBool("open", false);
  anim.setBool("doorclose", true);
  cameraOf(AssetsBus[8]).setEnabled(true);
  Char_Sit[v()]->setActive(true);
  co_await wait(2);
  Door_Bus[v()]->need<engine::Animator>().setBool("doorclose", false);
}

// ---------------------------------------------------------------- camera view indicator

void GamePlayeBusss::Cam_PNG() {
  p += 1;
  if (p == 4) {
    p = 0;
    Cam_NUMBR_PNG[3]->setActive(false);
    Cam_NUMBR_PNG[0]->setActive(true);
    world().log().write("in if = " + std::to_string(p));
  }
  for (int i = 0; i < 4; ++i) Cam_NUMBR_PNG[i]->setActive(false);
  Cam_NUMBR_PNG[p]->setActive(true);
}

// ---------------------------------------------------------------- horn, controls, sound

void GamePlayeBusss::HornPlay() { Horn->play(); }
void GamePlayeBusss::HornPlayStop() { Horn->stop(); }

void GamePlayeBusss::Steering() { steering::chooseWheel(world().store()); }
void GamePlayeBusss::Touch() { steering::chooseButtons(world().store()); }
void GamePlayeBusss::Tilt() { steering::chooseTilt(world().store()); }

void GamePlayeBusss::MusicPlay() { SoundManager::instance().PlaymenuSound(); }
void GamePlayeBusss::MusicOFF() { SoundManager::instance().PlaymenuSoundoff(); }

void GamePlayeBusss::Sound_ON() {
  auto& store = world().store();
  store.setInt("All_Sounds", keys::kAllSoundsOn);
  store.setFloat("MY_Sound", 1.0f);
  Horn->setEnabled(true);
  busController().maxEngineVolume = 1;
}

void GamePlayeBusss::Sound_OFF() {
  auto& store = world().store();
  store.setInt("All_Sounds", keys::kAllSoundsOff);
  store.setFloat("MY_Sound", 0.0f);
  Horn->setEnabled(false);
  busController().maxEngineVolume = 0;
}

void GamePlayeBusss::MusicControl() {
  auto& store = world().store();
  store.setFloat("MY_music", MusciSlider[0]->value);
  SoundManager::instance().music().volume = store.getFloat("MY_music");
}

void GamePlayeBusss::Sound_Game() {
  auto& store = world().store();
  store.setFloat("MY_Sound", MusciSlider[1]->value);
  busController().maxEngineVolume = store.getFloat("MY_Sound");
}

void GamePlayeBusss::VolumeBool_True() { volum_SM = true; }
void GamePlayeBusss::VolumeBool_False() { volum_SM = false; }

void GamePlayeBusss::update() {
  steering::showTiltChoice(TiltButton.get());
  if (!volum_SM) return;
  auto& store = world().store();
  SoundManager::instance().music().volume = store.getFloat("MY_music");
  busController().maxEngineVolume = store.getFloat("MY_Sound");
}

// ---------------------------------------------------------------- registration

void GamePlayeBusss::bind(engine::ClassBuilder<GamePlayeBusss>& b) {
  using engine::need;
  b.field("Panels", &GamePlayeBusss::Panels, need().len(4))
      .field("Playerbus", &GamePlayeBusss::Playerbus,
             need().vehicles().with("vehicle").with("body").with("PlayerBusSim").children(5))
      .field("LevelsBus", &GamePlayeBusss::LevelsBus, need().len(1).children(1))
      .field("Pos_Start", &GamePlayeBusss::Pos_Start, need().levels("LevelsBus"))
      .field("Pos_point_PassngrUp", &GamePlayeBusss::Pos_point_PassngrUp, need().levels("LevelsBus"))
      .field("Pos_Bus_Pasngr_UP", &GamePlayeBusss::Pos_Bus_Pasngr_UP, need().levels("LevelsBus"))
      .field("AssetsBus", &GamePlayeBusss::AssetsBus,
             need().len(10).elementChildren_(0, 2).elementWith(5, "animator").elementWith(8, "camera"))
      .field("Door_Bus", &GamePlayeBusss::Door_Bus, need().vehicles().with("animator").children(1))
      .field("PassengerUp", &GamePlayeBusss::PassengerUp, need().vehicles())
      .field("Passn_UP_Dummy", &GamePlayeBusss::Passn_UP_Dummy, need().len(1))
      .field("traffic", &GamePlayeBusss::traffic, need().levels("LevelsBus"))
      .field("Char_Sit", &GamePlayeBusss::Char_Sit, need().vehicles())
      .field("Cam_NUMBR_PNG", &GamePlayeBusss::Cam_NUMBR_PNG, need().len(4))
      .field("Pssnger_Donw", &GamePlayeBusss::Pssnger_Donw)
      .field("Passmgr_d_dummy", &GamePlayeBusss::Passmgr_d_dummy)
      .field("Horn", &GamePlayeBusss::Horn)
      .field("p", &GamePlayeBusss::p)
      .field("MusciSlider", &GamePlayeBusss::MusciSlider, need().len(2))
      .field("volum_SM", &GamePlayeBusss::volum_SM)
      .field("Before_Loading", &GamePlayeBusss::Before_Loading)
      .field("TiltButton", &GamePlayeBusss::TiltButton)
      .op("GamePuased_BUSS", &GamePlayeBusss::GamePuased_BUSS)
      .op("RESUMEBSS", &GamePlayeBusss::RESUMEBSS)
      .op("ReplayBS", &GamePlayeBusss::ReplayBS)
      .op("HOMEBS", &GamePlayeBusss::HOMEBS)
      .op("Next", &GamePlayeBusss::Next)
      .op("GameCompleteBS", &GamePlayeBusss::GameCompleteBS)
      .op("passerngersUP", &GamePlayeBusss::passerngersUP)
      .op("Cam_PNG", &GamePlayeBusss::Cam_PNG)
      .op("HornPlay", &GamePlayeBusss::HornPlay)
      .op("HornPlayStop", &GamePlayeBusss::HornPlayStop)
      .op("Steering", &GamePlayeBusss::Steering)
      .op("Touch", &GamePlayeBusss::Touch)
      .op("Tilt", &GamePlayeBusss::Tilt)
      .op("MusicPlay", &GamePlayeBusss::MusicPlay)
      .op("MusicOFF", &GamePlayeBusss::MusicOFF)
      .op("Sound_ON", &GamePlayeBusss::Sound_ON)
      .op("Sound_OFF", &GamePlayeBusss::Sound_OFF)
      .op("MusicControl", &GamePlayeBusss::MusicControl)
      .op("Sound_Game", &GamePlayeBusss::Sound_Game)
      .op("VolumeBool_True", &GamePlayeBusss::VolumeBool_True)
      .op("VolumeBool_False", &GamePlayeBusss::VolumeBool_False)
      .op("Music_Chek", &GamePlayeBusss::Music_Chek)
      .op("delay1", &GamePlayeBusss::delay1)
      .op("LoadPause", &GamePlayeBusss::LoadPause)
      .op("DelayResume", &GamePlayeBusss::DelayResume)
      .op("Delay_Home", &GamePlayeBusss::Delay_Home);
}
ENGINE_REGISTER(GamePlayeBusss)

}  // namespace game
