#include "modes/mode2/GamePlayeBusssMOde2.h"

#include "engine/anim/CutscenePlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Validator.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/VehicleController.h"
#include "state/ContentCounts.h"
#include "state/CompletionRecord.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/SoundManager.h"
#include "state/Steering.h"

namespace game {

using engine::world;

namespace {
constexpr float kHeldDrag = 12.0f;
constexpr float kReleasedDrag = 0.01f;
}  // namespace

engine::Object& GamePlayeBusssMOde2::bus() { return *PlayerM2[_index]; }
engine::Body& GamePlayeBusssMOde2::busBody() { return bus().need<engine::Body>(); }
engine::Camera& GamePlayeBusssMOde2::levelCamera() { return DataM2[2]->need<engine::Camera>(); }

// ------------------------------------------------------------ scene start

void GamePlayeBusssMOde2::start() {
  auto& w = world();
  auto& store = w.store();
  w.setTimeScale(1);
  steering::restore(store);
  SoundManager::instance().music().volume = store.getFloat("MY_music");
  bus().need<engine::VehicleController>().maxEngineVolume = store.getFloat("MY_Sound");
  Cam_NUMBR_PNG[0]->setActive(true);
  // The traffic setting of the main menu brings the level's traffic group.
  if (store.getInt("Traffic_OK") == keys::kTrafficOn) Traffic[LevelNo]->setActive(true);
  LevelsM2[LevelNo]->setActive(true);
  bus().setActive(true);
  bus().setPosition(PosStartM2[LevelNo]->position());
  bus().setRotation(PosStartM2[LevelNo]->rotation());
  switch (LevelNo) {
    case 0:
      SoundManager::instance().PlaymenuSoundoff();
      DataM2[3]->setActive(false);
      levelCamera().setEnabled(false);
      invoke("DelayL1", 9);
      break;
    case 1:
      SoundManager::instance().PlaymenuSoundoff();
      DataM2[3]->setActive(false);
      levelCamera().setEnabled(false);
      invoke("DelayL2", 13);
      break;
    case 2:
      DataM2[3]->setActive(false);
      levelCamera().setEnabled(false);
      startSequence("Delay_L3", Delay_L3());
      break;
    default:
      break;
  }
  w.ads().hideRectBottomLeft();
}

// ------------------------------------------------------------ intros

void GamePlayeBusssMOde2::DelayL1() {
  DataM2[8]->setActive(false);
  SoundManager::instance().PlaymenuSound();
  DataM2[7]->setActive(false);
  Cut_Scne[0]->setEnabled(false);
  levelCamera().setEnabled(true);
  DataM2[3]->setActive(true);
}

void GamePlayeBusssMOde2::DelayL2() {
  Cut_Scne[1]->setEnabled(false);
  levelCamera().setEnabled(true);
  DataM2[3]->setActive(true);
  DataM2[7]->setActive(false);
  SoundManager::instance().PlaymenuSound();
}

engine::Sequence GamePlayeBusssMOde2::Delay_L3() {
  co_await wait(10);
  DataM2[4]->setActive(true);
  co_await wait(30);
  DataM2[5]->setActive(false);
  world().setTimeScale(1);
  DataM2[6]->setActive(false);
  DataM2[4]->setActive(false);
  DataM2[3]->setActive(true);
  levelCamera().setEnabled(true);
  DataM2[7]->setActive(false);
}

// Speeds the game up eight times; the end of the third level's intro brings
// it back to 1, as do replay, home, next and the end of a resume.
void GamePlayeBusssMOde2::L3_AnimSkip() { world().setTimeScale(8); }

// ------------------------------------------------------------ ad breaks

void GamePlayeBusssMOde2::GamePaused() {
  Before_Loading->setActive(true);
  startSequence("Delay_pauseM2", Delay_pauseM2());
  world().ads().hideBannerTop();
}

engine::Sequence GamePlayeBusssMOde2::Delay_pauseM2() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
  busBody().drag = kHeldDrag;
  PanelsM2[3]->setActive(true);
  invoke("DelayPause", 5);
  world().ads().showRectBottomLeft();
  world().ads().showBannerTop();
}

void GamePlayeBusssMOde2::DelayPause() {
  PanelsM2[3]->setActive(false);
  PanelsM2[1]->setActive(true);
}

void GamePlayeBusssMOde2::Game_ResumeM2() {
  Before_Loading->setActive(true);
  startSequence("Delay_Resume1", Delay_Resume1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusssMOde2::Delay_Resume1() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
  busBody().drag = kReleasedDrag;
  PanelsM2[3]->setActive(true);
  PanelsM2[1]->setActive(false);
  invoke("DelayResume", 5);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

void GamePlayeBusssMOde2::DelayResume() {
  world().setTimeScale(1);
  PanelsM2[3]->setActive(false);
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusssMOde2::ReplayBSM2() {
  world().setTimeScale(1);
  Before_Loading->setActive(true);
  startSequence("Delay_Replay1", Delay_Replay1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusssMOde2::Delay_Replay1() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
  PanelsM2[3]->setActive(true);
  startSequence("Delayreplanext", Delayreplanext());
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusssMOde2::Delayreplanext() {
  world().setTimeScale(1);
  co_await wait(5);
  world().loadScene(world().activeSceneIndex());
  SoundManager::instance().PlaymenuSound();
}

void GamePlayeBusssMOde2::HOMEBS_M2() {
  world().setTimeScale(1);
  Before_Loading->setActive(true);
  startSequence("Delay_Home1", Delay_Home1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusssMOde2::Delay_Home1() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
  SoundManager::instance().PlaymenuSound();
  PanelsM2[3]->setActive(true);
  invoke("DelaYmain", 5);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

void GamePlayeBusssMOde2::DelaYmain() {
  world().loadScene(scenes::kMain);
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusssMOde2::Next() {
  const bool last = LevelNo >= LevelsM2.length() - 1;
  world().setTimeScale(1);
  SoundManager::instance().PlaymenuSound();
  Before_Loading->setActive(true);
  if (last) startSequence("Delay_Home", Delay_Home());
  else startSequence("DelayNext1", DelayNext1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

engine::Sequence GamePlayeBusssMOde2::DelayNext1() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(1.5);
  Before_Loading->setActive(false);
  PanelsM2[3]->setActive(true);
  startSequence("Delayreplanext", Delayreplanext());
  LevelNo += 1;
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlayeBusssMOde2::Delay_Home() {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
  PanelsM2[3]->setActive(true);
  invoke("DelaYmain", 5);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

// ------------------------------------------------------------ completion

// The reward and progress keys, then the completion panel. Time runs on:
// the finish sequence has already stopped the bus.
void GamePlayeBusssMOde2::GameComplete_Mode2() {
  recordCompletion(world().store(), keys::kMode2, LevelNo);
  PanelsM2[0]->setActive(true);
  world().ads().showRectBottomLeft();
}

// ------------------------------------------------------------ controls

void GamePlayeBusssMOde2::Cam_PNG() {
  p += 1;
  if (p == 4) {
    p = 0;
    Cam_NUMBR_PNG[3]->setActive(false);
    Cam_NUMBR_PNG[0]->setActive(true);
  }
  for (int k = 0; k < 4; ++k) Cam_NUMBR_PNG[k]->setActive(false);
  Cam_NUMBR_PNG[p]->setActive(true);
}

void GamePlayeBusssMOde2::HornPlay() { Horn->play(); }
void GamePlayeBusssMOde2::HornPlayStop() { Horn->stop(); }

void GamePlayeBusssMOde2::MusicControl() {
  auto& store = world().store();
  store.setFloat("MY_music", MusciSlider[0]->value);
  SoundManager::instance().music().volume = store.getFloat("MY_music");
}

void GamePlayeBusssMOde2::Sound_Game() {
  auto& store = world().store();
  store.setFloat("MY_Sound", MusciSlider[1]->value);
  bus().need<engine::VehicleController>().maxEngineVolume = store.getFloat("MY_Sound");
}

void GamePlayeBusssMOde2::MusicPlay() { SoundManager::instance().PlaymenuSound(); }
void GamePlayeBusssMOde2::MusicOFF() { SoundManager::instance().PlaymenuSoundoff(); }

// The new "MY_Sound" reaches the engine at the next scene start or sound-slider move.
void GamePlayeBusssMOde2::Sound_ON() {
  auto& store = world().store();
  store.setInt("All_Sounds", keys::kAllSoundsOn);
  store.setFloat("MY_Sound", 1.0f);
  Horn->object().need<engine::AudioSource>().setEnabled(true);
}

void GamePlayeBusssMOde2::Sound_OFF() {
  auto& store = world().store();
  store.setInt("All_Sounds", keys::kAllSoundsOff);
  store.setFloat("MY_Sound", 0.0f);
  Horn->object().need<engine::AudioSource>().setEnabled(false);
}

void GamePlayeBusssMOde2::Steering() { steering::chooseWheel(world().store()); }
void GamePlayeBusssMOde2::Touch() { steering::chooseButtons(world().store()); }
void GamePlayeBusssMOde2::Tilt() { steering::chooseTilt(world().store()); }

void GamePlayeBusssMOde2::update() { steering::showTiltChoice(TiltButton.get()); }

void GamePlayeBusssMOde2::Reward_Video_Main() {}

// ------------------------------------------------------------ registration

void GamePlayeBusssMOde2::bind(engine::ClassBuilder<GamePlayeBusssMOde2>& b) {
  using engine::need;
  using T = GamePlayeBusssMOde2;
  b.field("PanelsM2", &T::PanelsM2, need().len(4))
      .field("PlayerM2", &T::PlayerM2, need().per(game::content::kGarageVehicles).with("vehicle").with("body").with("PlayerMode2").children(5))
      .field("LevelsM2", &T::LevelsM2, need().len(1))
      .field("PosStartM2", &T::PosStartM2, need().levels("LevelsM2"))
      .field("PosPlayerPassUP", &T::PosPlayerPassUP, need().levels("LevelsM2"))
      .field("Pos_playerFinish", &T::Pos_playerFinish, need().levels("LevelsM2"))
      .field("DataM2", &T::DataM2, need().len(9).elementWith(2, "camera"))
      .field("PassergerIDel", &T::PassergerIDel, need().levels("LevelsM2"))
      .field("Door_BusM2", &T::Door_BusM2, need().per(game::content::kGarageVehicles).with("animator"))
      .field("Trigger_Point2", &T::Trigger_Point2, need().levels("LevelsM2"))
      .field("Indicators_Me", &T::Indicators_Me, engine::optional())
      .field("HeadLights_Me", &T::HeadLights_Me, engine::optional())
      .field("Cam_NUMBR_PNG", &T::Cam_NUMBR_PNG, need().len(4))
      .field("Traffic", &T::Traffic, need().levels("LevelsM2"))
      .field("Horn", &T::Horn)
      .field("MusciSlider", &T::MusciSlider, need().len(2))
      .field("Cut_Scne", &T::Cut_Scne, need().len(2))
      .field("Before_Loading", &T::Before_Loading)
      .field("p", &T::p)
      .field("TiltButton", &T::TiltButton)
      .op("GamePaused", &T::GamePaused)
      .op("Game_ResumeM2", &T::Game_ResumeM2)
      .op("ReplayBSM2", &T::ReplayBSM2)
      .op("HOMEBS_M2", &T::HOMEBS_M2)
      .op("Next", &T::Next)
      .op("GameComplete_Mode2", &T::GameComplete_Mode2)
      .op("Cam_PNG", &T::Cam_PNG)
      .op("HornPlay", &T::HornPlay)
      .op("HornPlayStop", &T::HornPlayStop)
      .op("MusicControl", &T::MusicControl)
      .op("Sound_Game", &T::Sound_Game)
      .op("MusicPlay", &T::MusicPlay)
      .op("MusicOFF", &T::MusicOFF)
      .op("Sound_ON", &T::Sound_ON)
      .op("Sound_OFF", &T::Sound_OFF)
      .op("Steering", &T::Steering)
      .op("Touch", &T::Touch)
      .op("Tilt", &T::Tilt)
      .op("L3_AnimSkip", &T::L3_AnimSkip)
      .op("Reward_Video_Main", &T::Reward_Video_Main)
      .op("DelayL1", &T::DelayL1)
      .op("DelayL2", &T::DelayL2)
      .op("DelayPause", &T::DelayPause)
      .op("DelayResume", &T::DelayResume)
      .op("DelaYmain", &T::DelaYmain)
      // The bus children the trigger sequences switch: 0, 1, 3 and 4, and
      // under 1 and 4 one child per level.
      .check([](const T& c, engine::Validator& v) {
        const int levels = c.LevelsM2.length();
        for (int i = 0; i < c.PlayerM2.length(); ++i) {
          const engine::Object* bus = c.PlayerM2.items()[static_cast<size_t>(i)].get();
          if (!bus) continue;
          for (int k : {1, 4}) {
            const engine::Object* group = bus->childOrNull(k);
            if (group && group->childCount() < levels)
              v.fail("PlayerM2[" + std::to_string(i) + "]",
                     "child " + std::to_string(k) + " of '" + bus->name() + "' to have one child per level (" +
                         std::to_string(levels) + "), found " + std::to_string(group->childCount()));
          }
        }
      });
}
ENGINE_REGISTER(GamePlayeBusssMOde2)

}  // namespace game
