// The traffic-rules level controller on the headless world: level start,
// instruction panel, pause, the ad breaks of fail and completion, next,
// replay, the camera-view indicator and the sound switches.
#include <gtest/gtest.h>

#include "Mode3Fixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/VehicleController.h"
#include "support/Completion.h"

using engine::Animator;
using engine::Body;
using mode3_test::Mode3;

using testing_support::takeAds;

// Runs for the first level and a later one with vehicle 2. The start is checked after a replay
// instead of the first launch, so stale keys and a finished attempt are already in place when the
// controller starts.
TEST(GamePlay_M3, LevelStartPlacesTheBusResetsTheIndicatorsAndOpensTheInstructions) {
  for (int level : {0, 3}) {
    Mode3 m(level, 2);
    ASSERT_TRUE(m.world);
    // What an earlier attempt left must not carry over into the replay.
    for (const char* key : {"Right_Indicator", "Left_Indicator"}) m.store().setInt(key, 3);
    m.store().setInt("chek", 5);
    // The reset values differ by key: this one goes from 8 back to 7, "chek" goes from 5 to 0, and
    // both indicators go from 3 to 4.
    m.store().setInt("chek_L5", 8);
    m.store().setInt("TotalCash", 1234);
    ASSERT_EQ(m.op(*m.gm, "Replay_M3"), "");
    // Drained here so that the exact ad check further down sees only what the reload and the level
    // start ask for.
    m.w().ads().takeCalls();
    m.w().frame();  // the reload
    m.w().frame();  // the controller's start
    m.w().frame();  // the bus's start
    // The reload builds a new controller, so the pointer must be found again before anything is
    // read through it.
    m.gm = m.w().findFirst<game::GamePlay_M3>();
    EXPECT_EQ(m.store().getInt("Right_Indicator"), 4);
    EXPECT_EQ(m.store().getInt("Left_Indicator"), 4);
    EXPECT_EQ(m.store().getInt("chek_L5"), 7);
    EXPECT_EQ(m.store().getInt("chek"), 0);
    EXPECT_EQ(m.w().timeScale(), 1.0f);
    EXPECT_TRUE(m.gm->Cam_NUMBR_PNG[0]->activeSelf());
    EXPECT_TRUE(m.gm->Inst_Panel[level]->activeSelf());
    EXPECT_EQ(m.gm->totalCoins->text, "1234");
    engine::Object& start = *m.gm->Pos_StartM3[level];
    EXPECT_EQ(m.bus().position(), start.position());
    EXPECT_FLOAT_EQ(m.bus().need<Body>().drag, 0.01f);
    EXPECT_FALSE(m.bus().need<Body>().kinematic);
    // Vehicle 2 was chosen, so the other two buses must be off; the level loop below likewise
    // allows only the chosen level to be active.
    for (int other : {0, 1}) EXPECT_FALSE(m.gm->Players_M3[other]->activeSelf());
    for (int l = 0; l < m.gm->Levels_M3.length(); ++l) EXPECT_EQ(m.gm->Levels_M3[l]->activeSelf(), l == level);
    EXPECT_EQ(takeAds(m.w()), "hide_rect_bottom_left");

    // 1.5 s in, the close button's animator comes on; closing runs 0.8 s.
    engine::Object& panel = *m.gm->Inst_Panel[level];
    EXPECT_FALSE(panel.child(0).need<Animator>().enabled());
    m.run(1.5);
    EXPECT_TRUE(panel.child(0).need<Animator>().enabled());
    EXPECT_FALSE(m.other(3).activeSelf());
    // The click clears "popen" and hides the panel within the same call. The rest of the closing
    // runs on afterwards although the panel is already inactive: the button's animator is off by
    // 0.4 s, and other(3) appears only by 0.8 s.
    ASSERT_EQ(engine::ui::click(m.w(), panel.child(0)), "");
    EXPECT_FALSE(panel.need<Animator>().getBool("popen"));
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(m.gm->btn_Panel_Int_close->isPlaying());
    m.run(0.4);
    EXPECT_FALSE(panel.child(0).need<Animator>().enabled());
    EXPECT_FALSE(m.other(3).activeSelf());
    m.run(0.4);
    EXPECT_TRUE(m.other(3).activeSelf());
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

// Pausing makes the bus kinematic and leaves the time scale at 1, so the ad break, the pause panel
// and the traffic light can all run on their timers while the bus stands still.
TEST(GamePlay_M3, PauseHoldsOnlyTheBusWhileTimeRuns) {
  Mode3 m(2);
  ASSERT_TRUE(m.world);
  m.w().ads().takeCalls();
  m.touch("signal");  // a red light already counting down
  // Gives the bus speed to lose: without the hold it would roll on during the two seconds before
  // its position is compared.
  m.bus().need<Body>().velocity = {0, 0, 8};
  ASSERT_EQ(m.op(*m.gm, "Pause_M3"), "");
  EXPECT_TRUE(m.bus().need<Body>().kinematic);
  EXPECT_TRUE(m.gm->Before_Loading->activeSelf());
  // Each takeAds call returns only what was asked for since the previous one, in order and joined
  // by commas, so these strings also prove that nothing extra was called.
  EXPECT_EQ(takeAds(m.w()), "hide_banner_top");
  engine::Vec3 held = m.bus().position();
  m.run(1.5);
  EXPECT_EQ(takeAds(m.w()), "interstitial");
  EXPECT_FALSE(m.gm->PanelsM3[1]->activeSelf());
  m.run(0.5);
  EXPECT_TRUE(m.gm->PanelsM3[1]->activeSelf());
  EXPECT_FALSE(m.gm->Before_Loading->activeSelf());
  EXPECT_EQ(takeAds(m.w()), "banner_top,rect_bottom_left");
  EXPECT_EQ(m.w().timeScale(), 1.0f);
  EXPECT_EQ(m.bus().position(), held);
  // The light went on counting: 6 s after the volume it is green again.
  m.run(4.1);
  // The runs since the touch add up to 1.5 + 0.5 + 4.1 = 6.1 s, just past the light's 6 s. Had the
  // pause stopped time, "signalon" would still be set.
  EXPECT_FALSE(m.other(4).need<Animator>().getBool("signalon"));

  ASSERT_EQ(m.op(*m.gm, "Resume_M3"), "");
  EXPECT_FALSE(m.bus().need<Body>().kinematic);
  EXPECT_FALSE(m.gm->PanelsM3[1]->activeSelf());
  EXPECT_EQ(takeAds(m.w()), "hide_rect_bottom_left");
  // Full first input with the others at zero; the gain in z below shows that resuming really frees
  // the body, beyond clearing its flag.
  m.bus().need<engine::VehicleController>().setInputs(1, 0, 0);
  m.run(1);
  EXPECT_GT(m.bus().position().z, held.z + 0.5f);  // it drives again
}

// Both operations share one timeline: overlay at once, interstitial by 1.5 s, panel by 2 s. They
// differ in the ads hidden at once, the panel opened, the drag and what is stored.
TEST(GamePlay_M3, FailAndCompletionOpenTheirPanelsAfterTheAdBreak) {
  struct Case {
    const char* op;
    int panel;
    const char* adsAtOnce;
  } cases[] = {{"Fail_GameM3", 2, "hide_banner_top,hide_rect_bottom_left"},
               {"GameComplete_Mode3", 0, "hide_banner_top"}};
  for (const Case& c : cases) {
    Mode3 m(1);
    ASSERT_TRUE(m.world);
    // Opened by hand so the two outcomes can be told apart: failing must close this notice, while
    // completing must leave it showing.
    m.gm->PanelsM3[3]->setActive(true);  // a rule-broken notice on screen
    m.w().ads().takeCalls();
    ASSERT_EQ(m.op(*m.gm, c.op), "") << c.op;
    EXPECT_TRUE(m.gm->Before_Loading->activeSelf());
    EXPECT_EQ(takeAds(m.w()), c.adsAtOnce) << c.op;
    m.run(1.5);
    EXPECT_EQ(takeAds(m.w()), "interstitial");
    EXPECT_FALSE(m.gm->PanelsM3[c.panel]->activeSelf());
    m.run(0.5);
    EXPECT_TRUE(m.gm->PanelsM3[c.panel]->activeSelf()) << c.op;
    EXPECT_FALSE(m.gm->Before_Loading->activeSelf());
    EXPECT_EQ(takeAds(m.w()), "banner_top,rect_bottom_left");
    bool failed = c.panel == 2;
    EXPECT_EQ(m.gm->PanelsM3[3]->activeSelf(), !failed) << "the failed panel hides the notice";
    // Failing brakes the bus with drag 12; completing leaves the 0.01 that the level start set.
    EXPECT_FLOAT_EQ(m.bus().need<Body>().drag, failed ? 12.0f : 0.01f);
    // The keys end in the level played, here 1. Only completion writes them, and it adds 500 to a
    // cash total that starts from 0.
    EXPECT_EQ(m.store().getInt("UnlockLevelM31"), failed ? 0 : 1);
    EXPECT_EQ(m.store().getInt("Level1"), failed ? 0 : 1);
    EXPECT_EQ(m.store().getInt("TotalCash"), failed ? 0 : 500);
  }
}

TEST(GamePlay_M3, RepeatedCompletionsPayAgainAndSaturateTheProgress) {
  Mode3 m(4);
  ASSERT_TRUE(m.world);
  // No frame runs between the calls or before the record is checked, so progress and pay must be
  // written inside the operation itself, not after the ad break.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(m.op(*m.gm, "GameComplete_Mode3"), "");
  testing_support::expectCompletionRecord(m.store(), testing_support::kMode3Record, 4, 12);
  testing_support::expectRunShown(m.w(), testing_support::kMode3Record, 4);
}

TEST(GamePlay_M3, NextRaisesTheLevelAndRestartsTheMusicTwice) {
  Mode3 m(3, 1);
  ASSERT_TRUE(m.world);
  engine::AudioSource& music = game::SoundManager::instance().music();
  // Set to another clip first, so that finding "menuSound" afterwards proves Next changed it.
  music.clip = "game";
  uint32_t plays = music.playCount();
  ASSERT_EQ(m.op(*m.gm, "Next"), "");
  // Compared with the count taken before, since launching may already have played music. No frame
  // has run yet, so both restarts happen inside the call.
  EXPECT_EQ(music.playCount(), plays + 2);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clip, "menuSound");
  EXPECT_FALSE(m.gm->Music_Complet[1]->activeSelf());
  // The selection is raised at once, from 3 to 4, but the scene only follows in the frames below;
  // vehicle 1 must survive the reload.
  EXPECT_EQ(game::selections::levelMode3, 4);
  m.w().frame();
  m.w().frame();
  EXPECT_EQ(m.w().activeSceneName(), "Mode3");
  auto* gm = m.w().findFirst<game::GamePlay_M3>();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->Levels_M3[4]->activeSelf());
  EXPECT_TRUE(gm->Players_M3[1]->activeSelf());

  // On the last level it goes home and keeps the level.
  const int last = testing_support::levelsOf("Mode3") - 1;
  // Levels count from 0, so the last is the count less one. It is selected and loaded directly
  // instead of pressing Next repeatedly.
  game::selections::levelMode3 = last;
  m.w().loadScene("Mode3");
  ASSERT_TRUE(game::runUntilLoaded(m.w(), "Mode3")) << m.w().lastLoadError();
  gm = m.w().findFirst<game::GamePlay_M3>();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->Levels_M3[last]->activeSelf());
  m.w().ads().takeCalls();
  ASSERT_EQ(m.w().callOperation(*gm, "Next", {}), true);
  EXPECT_EQ(game::selections::levelMode3, last);
  EXPECT_EQ(takeAds(m.w()), "hide_rect_bottom_left");
  EXPECT_TRUE(m.w().loadPending());
  m.w().frame();
  // Either outcome proves that "Main" was requested: the scene became active, or the load failed
  // with an error naming it. The test therefore does not need a loadable "Main".
  const bool wentHome = m.w().activeSceneName() == "Main" ||
                        m.w().lastLoadError().find("Main") != std::string::npos;
  EXPECT_TRUE(wentHome) << m.w().activeSceneName() << " " << m.w().lastLoadError();
}

TEST(GamePlay_M3, ReplayReloadsTheSameLevelWithTheMenuMusic) {
  Mode3 m(2);
  ASSERT_TRUE(m.world);
  engine::AudioSource& music = game::SoundManager::instance().music();
  uint32_t plays = music.playCount();
  // Time is stopped beforehand so that the scale of 1 seen after the reload must come from the new
  // level start.
  m.w().setTimeScale(0);
  ASSERT_EQ(m.op(*m.gm, "Replay_M3"), "");
  // Replay restarts the music once, where Next does so twice.
  EXPECT_EQ(music.playCount(), plays + 1);
  m.w().frame();
  m.w().frame();
  EXPECT_EQ(m.w().timeScale(), 1.0f);
  EXPECT_EQ(game::selections::levelMode3, 2);
  auto* gm = m.w().findFirst<game::GamePlay_M3>();
  ASSERT_NE(gm, nullptr);
  EXPECT_NE(gm, m.gm);
  EXPECT_TRUE(gm->Levels_M3[2]->activeSelf());
}

TEST(GamePlay_M3, CameraIndicatorCyclesThroughItsFourImages) {
  Mode3 m(0);
  ASSERT_TRUE(m.world);
  // The index starts at 0, so five presses cover every image, the wrap from 3 to 0 and one step
  // beyond it. After each press exactly one image may be active.
  for (int expected : {1, 2, 3, 0, 1}) {
    ASSERT_EQ(m.op(*m.gm, "Cam_PNG"), "");
    EXPECT_EQ(m.gm->p, expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.gm->Cam_NUMBR_PNG[i]->activeSelf(), i == expected);
  }
}

TEST(GamePlay_M3, SoundSwitchesActOnTheBusAndTheHornOnly) {
  Mode3 m(0, 1);
  ASSERT_TRUE(m.world);
  auto& vc = m.bus().need<engine::VehicleController>();
  // The launch scenes may have set the volumes; this level leaves them be.
  const float music = m.store().getFloat("MY_music"), sound = m.store().getFloat("MY_Sound");
  ASSERT_EQ(m.op(*m.gm, "Sound_OFF"), "");
  EXPECT_EQ(vc.maxEngineVolume, 0.0f);
  EXPECT_FALSE(m.gm->Horn->enabled());
  // Pressing the horn while sound is off still succeeds as an operation; it just stays silent
  // because the source is disabled.
  ASSERT_EQ(m.op(*m.gm, "HornPlay"), "");
  EXPECT_FALSE(m.gm->Horn->isPlaying());
  ASSERT_EQ(m.op(*m.gm, "Sound_ON"), "");
  EXPECT_FLOAT_EQ(vc.maxEngineVolume, 0.85f);
  EXPECT_TRUE(m.gm->Horn->enabled());
  ASSERT_EQ(m.op(*m.gm, "HornPlay"), "");
  EXPECT_TRUE(m.gm->Horn->isPlaying());
  ASSERT_EQ(m.op(*m.gm, "HornPlayStop"), "");
  EXPECT_FALSE(m.gm->Horn->isPlaying());
  EXPECT_EQ(m.store().getFloat("MY_music"), music);
  EXPECT_EQ(m.store().getFloat("MY_Sound"), sound);
  // The key must stay absent, which is stricter than reading 0: these switches must not store a
  // sound choice that outlives the level.
  EXPECT_FALSE(m.store().hasKey("All_Sounds"));

  // Music has its own pair of switches, acting on the sound manager's shared source and not on the
  // bus or the horn.
  ASSERT_EQ(m.op(*m.gm, "MusicOFF"), "");
  EXPECT_FALSE(game::SoundManager::instance().music().isPlaying());
  ASSERT_EQ(m.op(*m.gm, "MusicPlay"), "");
  EXPECT_TRUE(game::SoundManager::instance().music().isPlaying());

  ASSERT_EQ(m.op(*m.gm, "Touch"), "");
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Buttons);
  ASSERT_EQ(m.op(*m.gm, "Steering"), "");
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Wheel);

  m.w().ads().takeCalls();
  // Despite its name, this operation asks for a plain interstitial, and does so at once: no frame
  // runs before the check.
  ASSERT_EQ(m.op(*m.gm, "Reward_Video_Main"), "");
  EXPECT_EQ(takeAds(m.w()), "interstitial");
}
