#include "modes/mode3/GamePlay_M3.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Validator.h"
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

using engine::Animator;
using engine::Body;
using engine::Object;
using engine::world;

Object& GamePlay_M3::vehicle() { return *Players_M3[_index]; }

void GamePlay_M3::start() {
  engine::World& w = world();
  engine::Store& store = w.store();
  w.setTimeScale(1);
  steering::restore(store);
  totalCoins->text = std::to_string(store.getInt("TotalCash"));
  store.setInt("Right_Indicator", 4);
  store.setInt("Left_Indicator", 4);
  Cam_NUMBR_PNG[0]->setActive(true);
  Levels_M3[LevelNo]->setActive(true);
  Object& bus = vehicle();
  bus.setActive(true);
  bus.setPosition(Pos_StartM3[LevelNo]->position());
  bus.setRotation(Pos_StartM3[LevelNo]->rotation());
  Inst_Panel[LevelNo]->setActive(true);
  invoke("Delay_Inst1", 1.5);
  if (LevelNo == 2) Others_M3[4]->setActive(true);
  bus.need<Body>().drag = 0.01f;
  w.ads().hideRectBottomLeft();
}

void GamePlay_M3::Delay_Inst1() { Inst_Panel[LevelNo]->child(0).need<Animator>().setEnabled(true); }

void GamePlay_M3::Inst_PanelStart() {
  Inst_Panel[LevelNo]->need<Animator>().setBool("popen", false);
  startSequence("Delay_Inst", Delay_Inst());
}

engine::Sequence GamePlay_M3::Delay_Inst() {
  co_await wait(0.4);
  Animator& panel = Inst_Panel[LevelNo]->need<Animator>();
  panel.setBool("pclose", true);
  panel.setBool("pclose", false);
  Inst_Panel[LevelNo]->child(0).need<Animator>().setEnabled(false);
  co_await wait(0.4);
  Others_M3[3]->setActive(true);
}

void GamePlay_M3::Pause_M3() {
  vehicle().need<Body>().kinematic = true;
  Before_Loading->setActive(true);
  startSequence("delay_Pause1", delay_Pause1());
  world().ads().hideBannerTop();
}

void GamePlay_M3::Resume_M3() {
  world().setTimeScale(1);
  vehicle().need<Body>().kinematic = false;
  PanelsM3[1]->setActive(false);
  world().ads().hideRectBottomLeft();
}

void GamePlay_M3::Replay_M3() {
  world().setTimeScale(1);
  SoundManager::instance().PlaymenuSound();
  world().loadScene(world().activeSceneIndex());
}

void GamePlay_M3::Home_M3() {
  world().loadScene(scenes::kMain);
  Music_Complet[_index]->setActive(false);
  world().ads().hideRectBottomLeft();
}

void GamePlay_M3::Next() {
  engine::World& w = world();
  w.setTimeScale(1);
  SoundManager::instance().PlaymenuSound();
  Music_Complet[_index]->setActive(false);
  SoundManager::instance().PlaymenuSound();
  if (LevelNo < Levels_M3.length() - 1) {
    LevelNo += 1;
    w.loadScene(w.activeSceneIndex());
  } else {
    w.loadScene(scenes::kMain);
    w.ads().hideRectBottomLeft();
  }
}

void GamePlay_M3::Fail_GameM3() {
  vehicle().need<Body>().drag = 12;
  Before_Loading->setActive(true);
  startSequence("Delay_Fail1", Delay_Fail1());
  world().ads().hideBannerTop();
  world().ads().hideRectBottomLeft();
}

void GamePlay_M3::GameComplete_Mode3() {
  Before_Loading->setActive(true);
  startSequence("Delay_Complet1", Delay_Complet1());
  recordCompletion(world().store(), keys::kMode3, LevelNo);
  world().ads().hideBannerTop();
}

engine::Sequence GamePlay_M3::adBreak(int show, int hide) {
  co_await wait(1.5);
  world().ads().showInterstitial();
  co_await wait(0.5);
  Before_Loading->setActive(false);
  PanelsM3[show]->setActive(true);
  if (hide >= 0) PanelsM3[hide]->setActive(false);
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

engine::Sequence GamePlay_M3::delay_Pause1() { co_await adBreak(1, -1); }
engine::Sequence GamePlay_M3::Delay_Fail1() { co_await adBreak(2, 3); }
engine::Sequence GamePlay_M3::Delay_Complet1() { co_await adBreak(0, -1); }

void GamePlay_M3::Cam_PNG() {
  p += 1;
  if (p == 4) {
    p = 0;
    Cam_NUMBR_PNG[3]->setActive(false);
    Cam_NUMBR_PNG[0]->setActive(true);
  }
  for (int i = 0; i < 4; ++i) Cam_NUMBR_PNG[i]->setActive(false);
  Cam_NUMBR_PNG[p]->setActive(true);
}

void GamePlay_M3::btn_Close_Sound() { btn_Panel_Int_close->play(); }
void GamePlay_M3::MusicPlay() { SoundManager::instance().PlaymenuSound(); }
void GamePlay_M3::MusicOFF() { SoundManager::instance().PlaymenuSoundoff(); }
void GamePlay_M3::HornPlay() { Horn->play(); }
void GamePlay_M3::HornPlayStop() { Horn->stop(); }

void GamePlay_M3::Sound_OFF() {
  vehicle().need<engine::VehicleController>().maxEngineVolume = 0;
  Horn->setEnabled(false);
}

void GamePlay_M3::Sound_ON() {
  vehicle().need<engine::VehicleController>().maxEngineVolume = 0.85f;
  Horn->setEnabled(true);
}

void GamePlay_M3::Steering() { steering::chooseWheel(world().store()); }
void GamePlay_M3::Touch() { steering::chooseButtons(world().store()); }
void GamePlay_M3::Tilt() { steering::chooseTilt(world().store()); }
void GamePlay_M3::update() { steering::showTiltChoice(TiltButton.get()); }
void GamePlay_M3::Reward_Video_Main() { world().ads().showInterstitial(); }

void GamePlay_M3::DelaYmain() {
  world().loadScene(scenes::kMain);
  world().ads().hideRectBottomLeft();
}

void GamePlay_M3::bind(engine::ClassBuilder<GamePlay_M3>& b) {
  using engine::need;
  b.field("Players_M3", &GamePlay_M3::Players_M3, need().per(game::content::kGarageVehicles).with("body").with("vehicle"))
      .field("Pos_StartM3", &GamePlay_M3::Pos_StartM3, need().levels("Levels_M3"))
      .field("Finish_Position", &GamePlay_M3::Finish_Position, need().levels("Levels_M3"))
      .field("PanelsM3", &GamePlay_M3::PanelsM3, need().len(4))
      .field("Inst_Panel", &GamePlay_M3::Inst_Panel, need().levels("Levels_M3").with("animator").children(1))
      .field("Ins_Triger", &GamePlay_M3::Ins_Triger, need().len(5))
      .field("Levels_M3", &GamePlay_M3::Levels_M3, need().len(1))
      .field("Others_M3", &GamePlay_M3::Others_M3,
             need()
                 .len(14)
                 .elementWith(0, "camera")
                 .elementWith(4, "animator")
                 .elementWith(5, "animator")
                 .elementWith(5, "waypoint")
                 .elementWith(6, "animator")
                 .elementWith(6, "waypoint")
                 .elementWith(7, "animator")
                 .elementWith(7, "waypoint")
                 .elementWith(8, "animator")
                 .elementWith(8, "waypoint")
                 .elementWith(9, "animator"))
      .field("Rules_PNG_M3", &GamePlay_M3::Rules_PNG_M3,
             need().len(4).elementChildren_(0, 4).elementChildren_(1, 4))
      .field("Music_Complet", &GamePlay_M3::Music_Complet, need().per(game::content::kGarageVehicles))
      .field("Cam_NUMBR_PNG", &GamePlay_M3::Cam_NUMBR_PNG, need().len(4))
      .field("L5_Follow_PNG", &GamePlay_M3::L5_Follow_PNG, need().len(10))
      .field("Horn", &GamePlay_M3::Horn)
      .field("btn_Panel_Int_close", &GamePlay_M3::btn_Panel_Int_close)
      .field("p", &GamePlay_M3::p)
      .field("totalCoins", &GamePlay_M3::totalCoins)
      .field("Before_Loading", &GamePlay_M3::Before_Loading)
      .field("TiltButton", &GamePlay_M3::TiltButton)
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
        // Each instruction panel's child 0 is switched on and off as an animator.
        for (int i = 0; i < g.Inst_Panel.length(); ++i) {
          const Object* panel = g.Inst_Panel.items()[size_t(i)].get();
          const Object* first = panel ? panel->childOrNull(0) : nullptr;
          if (first && !engine::Validator::hasKind(*first, "animator"))
            v.fail("Inst_Panel[" + std::to_string(i) + "]/0", "an animator on the panel's child 0");
        }
      });
}
ENGINE_REGISTER(GamePlay_M3)

}  // namespace game
