/*
 * Runs a Mode 2 level from its setup to the way out of it. start() applies the stored settings,
 * places the bus for LevelNo and, on three levels, keeps the driving display and camera off until
 * an intro ends. Pause, resume, replay, home and next share one shape: a public method begins an
 * ad break with a sequence, the sequence awaits the break and shows the interim panel, and a
 * delayed step finishes the job. Pausing holds the bus by its drag and leaves the time scale
 * alone. LevelNo and _index choose the elements of the per-level and per-vehicle lists throughout.
 */
#include "modes/mode2/GamePlayeBusssMOde2.h"

#include "engine/anim/CutscenePlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Validator.h"
#include "engine/render/Camera.h"
#include "components/Toast.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "modes/common/LevelSteps.h"
#include "sim/vehicle/VehicleController.h"
#include "state/BusDrag.h"
#include "state/CompletionRecord.h"
#include "state/ContentCounts.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/SoundManager.h"
#include "state/Steering.h"

namespace game {

using engine::world;
using T = GamePlayeBusssMOde2;

// The driven bus, looked up at each call; _index has to be a valid element of PlayerM2 before
// start() runs, since start() already uses it.
engine::Object& GamePlayeBusssMOde2::bus() { return *PlayerM2[_index]; }
engine::Body& GamePlayeBusssMOde2::busBody() { return bus().need<engine::Body>(); }
engine::Camera& GamePlayeBusssMOde2::levelCamera() { return DataM2[kLevelCamera]->need<engine::Camera>(); }

// ------------------------------------------------------------ scene start

void GamePlayeBusssMOde2::start() {
  auto& w = world();
  auto& store = w.store();
  w.setTimeScale(1);
  steering::restore(store);
  // Both volumes come from the store, so a new scene begins with the kept settings. The engine's
  // is a ceiling on the bus's own controller and therefore has to be set for the driven bus.
  SoundManager::instance().music().volume = store.getFloat(keys::kMusicVolume);
  bus().need<engine::VehicleController>().maxEngineVolume = store.getFloat(keys::kSoundVolume);
  Cam_NUMBR_PNG[level::kFirstCameraView]->setActive(true);
  // The traffic setting of the main menu brings the level's traffic group.
  if (store.getInt(keys::kTraffic) == keys::kTrafficOn) Traffic[LevelNo]->setActive(true);
  // The same LevelNo picks the route, the start position and the traffic group, so these lists
  // have to run in the same order.
  LevelsM2[LevelNo]->setActive(true);
  bus().setActive(true);
  level::placeAt(bus(), *PosStartM2[LevelNo]);
  // Levels without an intro take the default and keep the display and camera as the scene has
  // them. Each intro case switches both off, and its ending has to switch both on again, or the
  // player is left without them.
  switch (LevelNo) {
    case kFirstIntroLevel:
      level::stopMenuMusic();
      DataM2[kDrivingDisplay]->setActive(false);
      levelCamera().setEnabled(false);
      invoke(&T::DelayL1, kFirstIntroLength);
      break;
    case kSecondIntroLevel:
      level::stopMenuMusic();
      DataM2[kDrivingDisplay]->setActive(false);
      levelCamera().setEnabled(false);
      invoke(&T::DelayL2, kSecondIntroLength);
      break;
    // The third intro runs as a sequence because it has a step in the middle, the crowd. Unlike
    // the other two it leaves the menu music as it is, so its ending does not restart it.
    case kThirdIntroLevel:
      DataM2[kDrivingDisplay]->setActive(false);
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
  // The title is switched off only here; the second intro's ending has no such step.
  DataM2[kIntroTitle]->setActive(false);
  level::playMenuMusic();
  DataM2[kIntroOverlay]->setActive(false);
  // The cutscene player goes off before the level camera comes on, so the two are not both enabled
  // at the handover.
  Cut_Scne[kFirstIntro]->setEnabled(false);
  levelCamera().setEnabled(true);
  DataM2[kDrivingDisplay]->setActive(true);
}

void GamePlayeBusssMOde2::DelayL2() {
  Cut_Scne[kSecondIntro]->setEnabled(false);
  levelCamera().setEnabled(true);
  DataM2[kDrivingDisplay]->setActive(true);
  DataM2[kIntroOverlay]->setActive(false);
  level::playMenuMusic();
}

engine::Sequence GamePlayeBusssMOde2::Delay_L3() {
  // The intro lasts kThirdIntroCrowd + kThirdIntroRest in all: the second wait counts from the
  // crowd's appearance, so changing the first also moves the end.
  co_await wait(kThirdIntroCrowd);
  DataM2[kIntroCrowd]->setActive(true);
  co_await wait(kThirdIntroRest);
  DataM2[kIntroView]->setActive(false);
  // Undoes L3_AnimSkip before the player gets the controls; without it a skipped intro would leave
  // the level running at the raised speed.
  world().setTimeScale(1);
  DataM2[kIntroTraffic]->setActive(false);
  DataM2[kIntroCrowd]->setActive(false);
  DataM2[kDrivingDisplay]->setActive(true);
  levelCamera().setEnabled(true);
  DataM2[kIntroOverlay]->setActive(false);
}

// Speeds the game up eight times; the end of the third level's intro brings
// it back to 1, as do replay, home, next and the end of a resume.
void GamePlayeBusssMOde2::L3_AnimSkip() { world().setTimeScale(kIntroSkipSpeed); }

// ------------------------------------------------------------ ad breaks

void GamePlayeBusssMOde2::GamePaused() {
  level::beginAdBreak(*this, Before_Loading, "Delay_pauseM2", Delay_pauseM2());
  level::hideAdBanners(false);
}

engine::Sequence GamePlayeBusssMOde2::Delay_pauseM2() {
  co_await level::adBreak(Before_Loading);
  // The bus is braked only once the break is over, and stays so until Delay_Resume1 sets the drag
  // back.
  busBody().drag = drag::kHeld;
  PanelsM2[kInterim]->setActive(true);
  invoke(&T::DelayPause, level::kLoadingShown);
  // The pause alone brings the rectangle back before the top banner.
  world().ads().showRectBottomLeft();
  world().ads().showBannerTop();
}

// Swaps the interim panel for the pause panel, kLoadingShown after the break's steps.
void GamePlayeBusssMOde2::DelayPause() {
  PanelsM2[kInterim]->setActive(false);
  PanelsM2[kPause]->setActive(true);
}

void GamePlayeBusssMOde2::Game_ResumeM2() {
  level::beginAdBreak(*this, Before_Loading, "Delay_Resume1", Delay_Resume1());
  level::hideAdBanners(true);
}

engine::Sequence GamePlayeBusssMOde2::Delay_Resume1() {
  co_await level::adBreak(Before_Loading);
  // The bus is released here, while the interim panel still covers the next kLoadingShown;
  // DelayResume then takes the panel away.
  busBody().drag = drag::kReleased;
  PanelsM2[kInterim]->setActive(true);
  PanelsM2[kPause]->setActive(false);
  invoke(&T::DelayResume, level::kLoadingShown);
  level::showAdBanners();
}

void GamePlayeBusssMOde2::DelayResume() {
  world().setTimeScale(1);
  PanelsM2[kInterim]->setActive(false);
  // Takes away the rectangle once play is back; this runs after the banners were shown at the end
  // of Delay_Resume1.
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusssMOde2::ReplayBSM2() {
  world().setTimeScale(1);
  level::beginAdBreak(*this, Before_Loading, "Delay_Replay1", Delay_Replay1());
  level::hideAdBanners(true);
}

engine::Sequence GamePlayeBusssMOde2::Delay_Replay1() {
  co_await level::adBreak(Before_Loading);
  PanelsM2[kInterim]->setActive(true);
  startSequence("Delayreplanext", Delayreplanext());
  level::showAdBanners();
}

// Serves both replay and next: it reloads the active scene, and LevelNo alone decides which level
// start() then sets up. Unchanged it is the same level, raised by one it is the next.
engine::Sequence GamePlayeBusssMOde2::Delayreplanext() {
  world().setTimeScale(1);
  co_await wait(level::kLoadingShown);
  world().loadScene(world().activeSceneIndex());
  level::playMenuMusic();
}

void GamePlayeBusssMOde2::HOMEBS_M2() {
  world().setTimeScale(1);
  level::beginAdBreak(*this, Before_Loading, "Delay_Home1", Delay_Home1());
  level::hideAdBanners(true);
}

engine::Sequence GamePlayeBusssMOde2::Delay_Home1() {
  co_await level::adBreak(Before_Loading);
  // The music starts here, after the break, whereas Next() has already started it before its own
  // way home, which is why Delay_Home has no such line.
  level::playMenuMusic();
  PanelsM2[kInterim]->setActive(true);
  invoke(&T::DelaYmain, level::kLoadingShown);
  level::showAdBanners();
}

// The shared last step of both ways to the main menu, Delay_Home1 from the home button and
// Delay_Home after the last level.
void GamePlayeBusssMOde2::DelaYmain() {
  world().loadScene(scenes::kMain);
  world().ads().hideRectBottomLeft();
}

void GamePlayeBusssMOde2::Next() {
  // Levels count from 0: with 10 levels the last is 9, and 9 >= 10 - 1 leads home, while 8 goes on
  // to level 9. Without this test LevelNo would run past the end of the per-level lists.
  const bool last = LevelNo >= LevelsM2.length() - 1;
  world().setTimeScale(1);
  level::playMenuMusic();
  if (last) level::beginAdBreak(*this, Before_Loading, "Delay_Home", Delay_Home());
  else level::beginAdBreak(*this, Before_Loading, "DelayNext1", DelayNext1());
  level::hideAdBanners(true);
}

// The next level's break keeps the overlay up as long after the interstitial
// as before it.
engine::Sequence GamePlayeBusssMOde2::DelayNext1() {
  co_await level::adBreak(Before_Loading, level::kAdBreakLead);
  PanelsM2[kInterim]->setActive(true);
  startSequence("Delayreplanext", Delayreplanext());
  // Comes after the start of Delayreplanext but before its load, because that sequence first waits
  // kLoadingShown. The new value has to outlive the scene, since the reloaded start() reads it.
  LevelNo += 1;
  level::showAdBanners();
}

engine::Sequence GamePlayeBusssMOde2::Delay_Home() {
  co_await level::adBreak(Before_Loading);
  PanelsM2[kInterim]->setActive(true);
  invoke(&T::DelaYmain, level::kLoadingShown);
  level::showAdBanners();
}

// ------------------------------------------------------------ completion

// The reward and progress keys, then the completion panel. Time runs on:
// the finish sequence has already stopped the bus.
void GamePlayeBusssMOde2::GameComplete_Mode2() {
  // The record and the rating both take LevelNo as the level just finished, so they have to come
  // before Next() moves it on.
  recordCompletion(world().store(), keys::kMode2, LevelNo);
  level::rateRun(bus(), keys::kMode2, LevelNo);
  PanelsM2[kComplete]->setActive(true);
  world().ads().showRectBottomLeft();
}

// ------------------------------------------------------------ controls

void GamePlayeBusssMOde2::Cam_PNG() { level::stepCameraView(p, Cam_NUMBR_PNG, /*logWrap=*/false); }

void GamePlayeBusssMOde2::HornPlay() { Horn->play(); }
void GamePlayeBusssMOde2::HornPlayStop() { Horn->stop(); }

void GamePlayeBusssMOde2::MusicControl() {
  // The value returned by keepMusicVolume is applied at once, so a slider move is heard without a
  // new scene.
  SoundManager::instance().music().volume = level::keepMusicVolume(MusciSlider[kMusicSlider]->value);
}

void GamePlayeBusssMOde2::Sound_Game() {
  // Changes the ceiling of the driven bus only; another bus gets its volume when start() runs with
  // it.
  bus().need<engine::VehicleController>().maxEngineVolume = level::keepSoundVolume(MusciSlider[kSoundSlider]->value);
}

void GamePlayeBusssMOde2::MusicPlay() { level::playMenuMusic(); }
void GamePlayeBusssMOde2::MusicOFF() { level::stopMenuMusic(); }

// The new "MY_Sound" reaches the engine at the next scene start or
// sound-slider move; the switch itself turns the horn's object's first
// source on or off.
void GamePlayeBusssMOde2::Sound_ON() {
  level::recordGameSound(true);
  Horn->object().need<engine::AudioSource>().setEnabled(true);
}

void GamePlayeBusssMOde2::Sound_OFF() {
  level::recordGameSound(false);
  Horn->object().need<engine::AudioSource>().setEnabled(false);
}

// The three choices go to the same store that start() restores the steering from, so a choice
// carries over to the next level.
void GamePlayeBusssMOde2::Steering() { steering::chooseWheel(world().store()); }
void GamePlayeBusssMOde2::Touch() { steering::chooseButtons(world().store()); }
void GamePlayeBusssMOde2::Tilt() { steering::chooseTilt(world().store()); }

// Asked again every frame, so the TILT button follows a change in the answer without any event.
void GamePlayeBusssMOde2::update() { steering::showTiltChoice(TiltButton.get()); }

// The video button has no video behind it in this mode: the player is told,
// rather than left pressing a button that does nothing.
void GamePlayeBusssMOde2::Reward_Video_Main() { Toast::say(world(), kNoBonusVideo); }

// ------------------------------------------------------------ registration

void GamePlayeBusssMOde2::bind(engine::ClassBuilder<GamePlayeBusssMOde2>& b) {
  using engine::need;
  using T = GamePlayeBusssMOde2;
  // LevelsM2 is the measure for the other per-level lists, which are tied to it by name, since one
  // LevelNo indexes them all. The slots and components named here are those the methods use
  // without a test of their own, such as the camera that levelCamera() needs.
  b.field("PanelsM2", &T::PanelsM2, need().slots({kComplete, kPause, kBoarded, kInterim}))
      .field("PlayerM2", &T::PlayerM2, need().per(game::content::kGarageVehicles).with("vehicle").with("body").with("PlayerMode2")
                                        .childSlots({kBusFinishView, kBusAlighting, kBusSeated, kBusBoarding}))
      .field("LevelsM2", &T::LevelsM2, need().len(1))
      .field("PosStartM2", &T::PosStartM2, need().levels("LevelsM2"))
      .field("PosPlayerPassUP", &T::PosPlayerPassUP, need().levels("LevelsM2"))
      .field("Pos_playerFinish", &T::Pos_playerFinish, need().levels("LevelsM2"))
      .field("DataM2", &T::DataM2,
             need()
                 .slots({kWellDone, kDrivingControls, kLevelCamera, kDrivingDisplay, kIntroCrowd, kIntroView,
                         kIntroTraffic, kIntroOverlay, kIntroTitle})
                 .elementWith(kLevelCamera, "camera"))
      .field("PassergerIDel", &T::PassergerIDel, need().levels("LevelsM2"))
      .field("Door_BusM2", &T::Door_BusM2, need().per(game::content::kGarageVehicles).with("animator"))
      .field("Trigger_Point2", &T::Trigger_Point2, need().levels("LevelsM2"))
      .field("Indicators_Me", &T::Indicators_Me, engine::optional())
      .field("HeadLights_Me", &T::HeadLights_Me, engine::optional())
      .field("Cam_NUMBR_PNG", &T::Cam_NUMBR_PNG, need().len(level::kCameraViews))
      .field("Traffic", &T::Traffic, need().levels("LevelsM2"))
      .field("Horn", &T::Horn)
      .field("MusciSlider", &T::MusciSlider, need().slots({kMusicSlider, kSoundSlider}))
      .field("Cut_Scne", &T::Cut_Scne, need().slots({kFirstIntro, kSecondIntro}))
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
      // The bus children the trigger sequences switch, and under those of
      // the passengers getting off and on one child per level.
      .check([](const T& c, engine::Validator& v) {
        // Catches a bus whose alighting or boarding group is too short for the levels: with 10
        // levels, a group of 8 children fails and one of 10 or more passes. An empty bus slot or
        // an absent group is passed over here, as there is nothing to count. A new level therefore
        // needs a new child in both groups of each bus.
        const int levels = c.LevelsM2.length();
        for (int i = 0; i < c.PlayerM2.length(); ++i) {
          const engine::Object* bus = c.PlayerM2.items()[static_cast<size_t>(i)].get();
          if (!bus) continue;
          for (int k : {kBusAlighting, kBusBoarding}) {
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
