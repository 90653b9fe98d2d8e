/*
 * Takes a level from its selection to its end by switching scene objects held in arrays, which are
 * indexed by the shared vehicle and level selections or by slot constants. start places the bus
 * and raises the instruction panel; closing that panel leads through Delay_Inst to the driving
 * display. Pause, fail and completion each hand a sequence to level::beginAdBreak, and all three
 * end in adBreak, which swaps the panels. Replay and Next work by reloading the active scene,
 * where start reads LevelNo again, so nothing is reset by hand.
 */
#include "modes/mode3/GamePlay_M3.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Validator.h"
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

using engine::Animator;
using engine::Body;
using engine::Object;
using engine::world;
using T = GamePlay_M3;

// _index has to be a valid garage vehicle; bind asks for one bus per vehicle to match.
Object& GamePlay_M3::vehicle() { return *Players_M3[_index]; }

void GamePlay_M3::start() {
  engine::World& w = world();
  engine::Store& store = w.store();
  w.setTimeScale(1);
  steering::restore(store);
  totalCoins->text = std::to_string(store.getInt(keys::kCoins));
  // The indicators live in the store, which outlasts the scene, so a signal left on in an earlier
  // run has to be cleared here.
  store.setInt(keys::kRightIndicator, keys::kIndicatorOff);
  store.setInt(keys::kLeftIndicator, keys::kIndicatorOff);
  Cam_NUMBR_PNG[level::kFirstCameraView]->setActive(true);
  Levels_M3[LevelNo]->setActive(true);
  Object& bus = vehicle();
  bus.setActive(true);
  level::placeAt(bus, *Pos_StartM3[LevelNo]);
  Inst_Panel[LevelNo]->setActive(true);
  invoke(&T::Delay_Inst1, kInstAnimationDelay);
  if (LevelNo == kSignalLevel) Others_M3[kSignal]->setActive(true);
  // Counterpart of the kHeld that Fail_GameM3 sets: the bus can only roll freely with the drag
  // released.
  bus.need<Body>().drag = drag::kReleased;
  w.ads().hideRectBottomLeft();
}

// This is the animator of the panel's child, separate from the panel's own, which opens and closes
// it. Delay_Inst switches it off again.
void GamePlay_M3::Delay_Inst1() { Inst_Panel[LevelNo]->child(kInstAnimation).need<Animator>().setEnabled(true); }

void GamePlay_M3::Inst_PanelStart() {
  Inst_Panel[LevelNo]->need<Animator>().setBool("popen", false);
  startSequence("Delay_Inst", Delay_Inst());
}

// Second half of closing the instructions: the driving display comes up two waits after the
// button, 0.4 + 0.4 = 0.8.
engine::Sequence GamePlay_M3::Delay_Inst() {
  co_await wait(kInstClosing);
  Animator& panel = Inst_Panel[LevelNo]->need<Animator>();
  panel.setBool("pclose", true);
  panel.setBool("pclose", false);
  Inst_Panel[LevelNo]->child(kInstAnimation).need<Animator>().setEnabled(false);
  co_await wait(kInstClosing);
  Others_M3[kHud]->setActive(true);
}

void GamePlay_M3::Pause_M3() {
  // The pause panel appears only after the ad break, so the body is made kinematic first to stop
  // the bus from moving meanwhile. Resume_M3 has to undo this.
  vehicle().need<Body>().kinematic = true;
  level::beginAdBreak(*this, Before_Loading, "delay_Pause1", delay_Pause1());
  level::hideAdBanners(false);
}

void GamePlay_M3::Resume_M3() {
  world().setTimeScale(1);
  vehicle().need<Body>().kinematic = false;
  PanelsM3[kPause]->setActive(false);
  world().ads().hideRectBottomLeft();
}

void GamePlay_M3::Replay_M3() {
  world().setTimeScale(1);
  level::playMenuMusic();
  // LevelNo is left alone, so the reloaded scene sets up the same level.
  world().loadScene(world().activeSceneIndex());
}

void GamePlay_M3::Home_M3() {
  // The next line still uses an object of this scene, so the code counts on loadScene not tearing
  // the scene down within the call.
  world().loadScene(scenes::kMain);
  Music_Complet[_index]->setActive(false);
  world().ads().hideRectBottomLeft();
}

void GamePlay_M3::Next() {
  engine::World& w = world();
  w.setTimeScale(1);
  level::playMenuMusic();
  Music_Complet[_index]->setActive(false);
  level::playMenuMusic();
  // LevelNo counts from 0. With five levels, finishing level 3 gives 3 < 4, so 4 is stored and the
  // scene reloads; finishing level 4 fails the test and leads to the main scene. LevelNo must
  // change before the reload, since start indexes its arrays with it.
  if (LevelNo < Levels_M3.length() - 1) {
    LevelNo += 1;
    w.loadScene(w.activeSceneIndex());
  } else {
    w.loadScene(scenes::kMain);
    w.ads().hideRectBottomLeft();
  }
}

void GamePlay_M3::Fail_GameM3() {
  // The bus is held by drag here, not made kinematic as in a pause, and nothing in this class
  // releases it until a scene starts again.
  vehicle().need<Body>().drag = drag::kHeld;
  level::beginAdBreak(*this, Before_Loading, "Delay_Fail1", Delay_Fail1());
  level::hideAdBanners(true);
}

void GamePlay_M3::GameComplete_Mode3() {
  level::beginAdBreak(*this, Before_Loading, "Delay_Complet1", Delay_Complet1());
  // beginAdBreak is not awaited, so the record and the rating do not depend on the player staying
  // until the panel shows. Both need LevelNo to be still the finished level; Next raises it only
  // later.
  recordCompletion(world().store(), keys::kMode3, LevelNo);
  level::rateRun(vehicle(), keys::kMode3, LevelNo);
  level::hideAdBanners(false);
}

// The new panel is activated before the old one goes, so there is no moment without either. For a
// fail this is adBreak(2, 3): the level-failed panel comes up, then the broken-rule notice is
// hidden. kNoPanel is -1 and must never reach the array, hence the test.
engine::Sequence GamePlay_M3::adBreak(int show, int hide) {
  co_await level::adBreak(Before_Loading);
  PanelsM3[show]->setActive(true);
  if (hide != kNoPanel) PanelsM3[hide]->setActive(false);
  level::showAdBanners();
}

engine::Sequence GamePlay_M3::delay_Pause1() { co_await adBreak(kPause, kNoPanel); }
engine::Sequence GamePlay_M3::Delay_Fail1() { co_await adBreak(kFailed, kRuleBroken); }
engine::Sequence GamePlay_M3::Delay_Complet1() { co_await adBreak(kComplete, kNoPanel); }

void GamePlay_M3::Cam_PNG() { level::stepCameraView(p, Cam_NUMBR_PNG, /*logWrap=*/false); }

void GamePlay_M3::btn_Close_Sound() { btn_Panel_Int_close->play(); }
void GamePlay_M3::MusicPlay() { level::playMenuMusic(); }
void GamePlay_M3::MusicOFF() { level::stopMenuMusic(); }
void GamePlay_M3::HornPlay() { Horn->play(); }
void GamePlay_M3::HornPlayStop() { Horn->stop(); }

// Mode 3's sound switch stays out of the store: the engine and the horn alone.
void GamePlay_M3::Sound_OFF() {
  // Only the bus in play is changed. start applies no sound choice, so a reloaded level does not
  // take this one over.
  vehicle().need<engine::VehicleController>().maxEngineVolume = keys::kVolumeSilent;
  Horn->setEnabled(false);
}

void GamePlay_M3::Sound_ON() {
  vehicle().need<engine::VehicleController>().maxEngineVolume = kEngineVolume;
  Horn->setEnabled(true);
}

void GamePlay_M3::Steering() { steering::chooseWheel(world().store()); }
void GamePlay_M3::Touch() { steering::chooseButtons(world().store()); }
void GamePlay_M3::Tilt() { steering::chooseTilt(world().store()); }
void GamePlay_M3::update() { steering::showTiltChoice(TiltButton.get()); }
// The video gives nothing in this mode; the player is told whether one came.
void GamePlay_M3::Reward_Video_Main() {
  // Whether an ad is up is asked straight after the request, so one that is not showing at that
  // moment counts as none.
  world().ads().showInterstitial();
  Toast::say(world(), world().ads().interstitialShowing() ? kVideoWatched : kNoVideo);
}

void GamePlay_M3::failBecause(const std::string& why) {
  // This only writes the line; failing the level is left to Fail_GameM3. Without a call, the panel
  // keeps the text it had.
  if (FailReason) FailReason->text = why;
}

void GamePlay_M3::DelaYmain() {
  world().loadScene(scenes::kMain);
  world().ads().hideRectBottomLeft();
}

// Describes the slots the code relies on, so that a scene lacking one can be reported by name.
// Slot 11 is left out because no code here uses it.
engine::Need GamePlay_M3::othersNeed() {
  engine::Need others = engine::need()
                            .slots({kMainCamera, kControls, kLevelCleared, kHud, kSignal, kLevel4Walkers,
                                    kLevel5Walkers, kFinalSignal, kSignalGreen, kAllFollowed, kBrokenSummary})
                            .elementWith(kMainCamera, "camera")
                            .elementWith(kSignal, "animator");
  // Walkers sit in consecutive slots from each first one: 5 gives 5 and 6, 7 gives 7 and 8. A
  // change to kWalkersPerLevel therefore shifts which slots are checked.
  for (int first : {kLevel4Walkers, kLevel5Walkers})
    for (int k = first; k < first + kWalkersPerLevel; ++k) others.elementWith(k, "animator").elementWith(k, "waypoint");
  return others.elementWith(kFinalSignal, "animator");
}

void GamePlay_M3::bind(engine::ClassBuilder<GamePlay_M3>& b) {
  using engine::need;
  // Arrays indexed by _index are sized by the garage's vehicle count, and those indexed by LevelNo
  // are tied to Levels_M3, so one valid index serves every array of its kind. A new array should
  // get the matching rule.
  b.field("Players_M3", &GamePlay_M3::Players_M3, need().per(game::content::kGarageVehicles).with("body").with("vehicle"))
      .field("Pos_StartM3", &GamePlay_M3::Pos_StartM3, need().levels("Levels_M3"))
      .field("Finish_Position", &GamePlay_M3::Finish_Position, need().levels("Levels_M3"))
      .field("PanelsM3", &GamePlay_M3::PanelsM3, need().slots({kComplete, kPause, kFailed, kRuleBroken}))
      .field("Inst_Panel", &GamePlay_M3::Inst_Panel,
             need().levels("Levels_M3").with("animator").childSlots({kInstAnimation}))
      .field("Ins_Triger", &GamePlay_M3::Ins_Triger,
             need().slots({kRightTurnAlert, kLeftTurnAlert, kLevel3Alert, kLevel4Alert, kFinalLevelAlert}))
      .field("Levels_M3", &GamePlay_M3::Levels_M3, need().len(1))
      .field("Others_M3", &GamePlay_M3::Others_M3, othersNeed())
      .field("Rules_PNG_M3", &GamePlay_M3::Rules_PNG_M3,
             need()
                 .slots({kFollowedImages, kBrokenImages, kFollowedBanner, kBrokenBanner, kLightFollowedImage,
                         kLightBrokenImage})
                 .elementChildren_(kFollowedImages, kVerdictImages)
                 .elementChildren_(kBrokenImages, kVerdictImages))
      .field("Music_Complet", &GamePlay_M3::Music_Complet, need().per(game::content::kGarageVehicles))
      .field("Cam_NUMBR_PNG", &GamePlay_M3::Cam_NUMBR_PNG, need().len(level::kCameraViews))
      .field("L5_Follow_PNG", &GamePlay_M3::L5_Follow_PNG,
             need().slots({kRightFollowedPicture, kLeftFollowedPicture, kRedFollowedPicture,
                           kRedAgainFollowedPicture, kRightBrokenPicture, kLeftBrokenPicture, kRedBrokenPicture,
                           kRedAgainBrokenPicture, kNotJudged}))
      .field("Horn", &GamePlay_M3::Horn)
      .field("btn_Panel_Int_close", &GamePlay_M3::btn_Panel_Int_close)
      .field("p", &GamePlay_M3::p)
      .field("totalCoins", &GamePlay_M3::totalCoins)
      .field("Before_Loading", &GamePlay_M3::Before_Loading)
      .field("TiltButton", &GamePlay_M3::TiltButton)
      .field("FailReason", &GamePlay_M3::FailReason)
      .op("Delay_Inst1", &GamePlay_M3::Delay_Inst1)
      .op("Inst_PanelStart", &GamePlay_M3::Inst_PanelStart)
      .op("Pause_M3", &GamePlay_M3::Pause_M3)
      .op("Resume_M3", &GamePlay_M3::Resume_M3)
      .op("Replay_M3", &GamePlay_M3::Replay_M3)
      .op("Home_M3", &GamePlay_M3::Home_M3)
      .op("Next", &GamePlay_M3::Next)
      .op("Fail_GameM3", &GamePlay_M3::Fail_GameM3)
      .op("GameComplete_Mode3", &GamePlay_M3::GameComplete_Mode3)
      .op("Cam_PNG", &GamePlay_M3::Cam_PNG)
      .op("btn_Close_Sound", &GamePlay_M3::btn_Close_Sound)
      .op("MusicPlay", &GamePlay_M3::MusicPlay)
      .op("MusicOFF", &GamePlay_M3::MusicOFF)
      .op("HornPlay", &GamePlay_M3::HornPlay)
      .op("HornPlayStop", &GamePlay_M3::HornPlayStop)
      .op("Sound_OFF", &GamePlay_M3::Sound_OFF)
      .op("Sound_ON", &GamePlay_M3::Sound_ON)
      .op("Steering", &GamePlay_M3::Steering)
      .op("Touch", &GamePlay_M3::Touch)
      .op("Tilt", &GamePlay_M3::Tilt)
      .op("Reward_Video_Main", &GamePlay_M3::Reward_Video_Main)
      .op("DelaYmain", &GamePlay_M3::DelaYmain)
      .check([](const GamePlay_M3& g, engine::Validator& v) {
        // Each instruction panel's animation is switched on and off as an animator.
        for (int i = 0; i < g.Inst_Panel.length(); ++i) {
          // A missing panel or child is passed over here, as the needs given for Inst_Panel above
          // already ask for both. What they do not cover is the kind of the child, and Delay_Inst1
          // needs an animator on it. For the third panel the failure is reported as
          // "Inst_Panel[2]/0".
          const Object* panel = g.Inst_Panel.items()[size_t(i)].get();
          const Object* first = panel ? panel->childOrNull(kInstAnimation) : nullptr;
          if (first && !engine::Validator::hasKind(*first, "animator"))
            v.fail("Inst_Panel[" + std::to_string(i) + "]/0", "an animator on the panel's child 0");
        }
      });
}
ENGINE_REGISTER(GamePlay_M3)

}  // namespace game
