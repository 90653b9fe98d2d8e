// The Mode 2 level controller on the game's own scene: level set-up, the
// three intros and the skip, the ad-break transitions, completion, the
// camera-view indicator, sound and controls.
#include "components/CameraViewSwitch.h"
#include "components/targetfollow.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/RoutePath.h"
#include "sim/vehicle/VehicleController.h"
#include "modes/mode2/Mode2Fixture.h"
#include "support/Completion.h"
#include "support/GameStart.h"

using namespace mode2_test;
using engine::Object;

TEST_F(Mode2Test, EveryLevelAndVehicleStartsAtItsStart) {
  const int levels = testing_support::levelsOf("Mode2");
  ASSERT_GT(levels, 0);
  for (int level = 0; level < levels; ++level) {
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
      SCOPED_TRACE("level " + std::to_string(level) + " vehicle " + std::to_string(vehicle));
      launch(level, vehicle);
      auto& g = gp();
      ASSERT_EQ(g.LevelsM2.length(), levels);
      for (int k = 0; k < levels; ++k) EXPECT_EQ(g.LevelsM2[k]->activeSelf(), k == level);
      for (int v = 0; v < 3; ++v) EXPECT_EQ(g.PlayerM2[v]->activeSelf(), v == vehicle);
      EXPECT_TRUE(near(bus().position(), g.PosStartM2[level]->position()));
      EXPECT_TRUE(near(bus().forward(), g.PosStartM2[level]->forward()));
      EXPECT_TRUE(g.Cam_NUMBR_PNG[0]->activeSelf());
      EXPECT_FALSE(g.Traffic[level]->activeSelf());
      // The autopilot finds the chosen level's route, starting where the bus stands.
      auto* route = w->findFirst<engine::RoutePath>();
      ASSERT_TRUE(route && route->object().activeInHierarchy());
      EXPECT_LT((route->points[0] - bus().position()).length(), 0.5f);
      EXPECT_EQ(errors(), "");
    }
  }
}

TEST_F(Mode2Test, TrafficGroupShowsOnlyWithTheTrafficSetting) {
  for (int value : {6, 5, 0}) {
    SCOPED_TRACE("Traffic_OK " + std::to_string(value));
    launch(1, 0, [&](engine::Store& s) { if (value) s.setInt("Traffic_OK", value); });
    for (int k = 0; k < gp().Traffic.length(); ++k) EXPECT_EQ(gp().Traffic[k]->activeSelf(), value == 6 && k == 1);
  }
}

TEST_F(Mode2Test, StartUpShowsTheLoadingPanelForFourSecondsAndAddsTheScenery) {
  launch(3);
  Object* loading = w->findById("loadingPanel");
  ASSERT_TRUE(loading);
  EXPECT_TRUE(loading->activeSelf());
  int copies = 0;
  w->forEachObject([&](Object& o) { copies += o.name() == "Scenery" && o.position() == engine::Vec3{}; });
  EXPECT_EQ(copies, 1);
  runTo(4 - kFrame);
  EXPECT_TRUE(loading->activeSelf());
  runTo(4);
  EXPECT_FALSE(loading->activeSelf());
}

// The first three levels open with an intro of their own length; the level
// camera and the driving display come back at its end.
TEST_F(Mode2Test, IntrosHandTheViewBackOnTime) {
  struct Case {
    int level;
    double seconds;
    int cutScene;      // element of Cut_Scne playing the intro, or -1
    bool stopsMusic;
  };
  for (Case c : {Case{0, 9, 0, true}, Case{1, 13, 1, true}, Case{2, 40, -1, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    launch(c.level);
    const uint32_t plays = music().playCount();
    EXPECT_FALSE(levelCamera().enabled());
    EXPECT_FALSE(data(3).activeSelf());
    EXPECT_NE(engine::Camera::current(*w), &levelCamera());
    EXPECT_EQ(music().isPlaying(), !c.stopsMusic);
    if (c.cutScene >= 0) {
      EXPECT_TRUE(gp().Cut_Scne[c.cutScene]->playing());
    }
    if (c.level == 2) {
      runTo(10 - kFrame);
      EXPECT_FALSE(data(4).activeSelf());
      runTo(10);
      EXPECT_TRUE(data(4).activeSelf());
    }
    runTo(c.seconds - kFrame);
    EXPECT_FALSE(levelCamera().enabled());
    runTo(c.seconds);
    EXPECT_TRUE(levelCamera().enabled());
    EXPECT_EQ(engine::Camera::current(*w), &levelCamera());
    EXPECT_TRUE(data(3).activeSelf());
    EXPECT_FALSE(data(7).activeSelf());
    if (c.cutScene >= 0) {
      EXPECT_FALSE(gp().Cut_Scne[c.cutScene]->playing());
    }
    if (c.level == 0) {
      EXPECT_FALSE(data(8).activeSelf());
    }
    for (int k : {4, 5, 6}) EXPECT_FALSE(c.level == 2 && data(k).activeSelf()) << k;
    EXPECT_TRUE(music().isPlaying());
    // Levels 0 and 1 restart the music at the end; level 2 never touches it.
    EXPECT_EQ(music().playCount(), plays + (c.stopsMusic ? 1 : 0));
    EXPECT_EQ(errors(), "");
  }
}

// Every level after the three with intros is driven from the start: the
// level camera and the driving display are on at once and stay on past the
// longest intro, and the music plays on untouched.
TEST_F(Mode2Test, LevelThreeAndAboveHaveNoIntro) {
  const int levels = testing_support::levelsOf("Mode2");
  ASSERT_GT(levels, 3);
  for (int level = 3; level < levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    launch(level);
    const uint32_t plays = music().playCount();
    EXPECT_TRUE(levelCamera().enabled());
    EXPECT_TRUE(data(3).activeSelf());
    EXPECT_EQ(engine::Camera::current(*w), &levelCamera());
    run(41);
    EXPECT_TRUE(levelCamera().enabled());
    EXPECT_TRUE(data(3).activeSelf());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().playCount(), plays);
    EXPECT_EQ(errors(), "");
  }
}

TEST_F(Mode2Test, SkipPressedAtOnceEndsTheThirdIntroInFiveSeconds) {
  launch(2);
  frame();  // the bus's start sets the time scale to 1 once more
  ASSERT_TRUE(call("L3_AnimSkip"));
  markNow();
  runTo(5 - kFrame);
  EXPECT_FALSE(levelCamera().enabled());
  EXPECT_EQ(w->timeScale(), 8.0f);
  runTo(5);
  EXPECT_TRUE(levelCamera().enabled());
  EXPECT_FALSE(data(5).activeSelf());
  frame();
  EXPECT_EQ(w->timeScale(), 1.0f);
}

// Pressed outside the intro, the skip leaves the game eight times faster until
// replay, home or next, or the end of a resume; pause never touches the scale.
TEST_F(Mode2Test, SkipOutsideTheIntroLastsUntilReplayHomeNextOrResume) {
  for (const char* op : {"ReplayBSM2", "HOMEBS_M2", "Next"}) {
    SCOPED_TRACE(op);
    launch(1);
    frame();
    call("L3_AnimSkip");
    frame();
    ASSERT_EQ(w->timeScale(), 8.0f);
    call(op);
    EXPECT_EQ(w->requestedTimeScale(), 1.0f);
  }
  launch(3);
  frame();
  call("L3_AnimSkip");
  call("GamePaused");
  run(10);
  EXPECT_EQ(w->timeScale(), 8.0f);
  EXPECT_TRUE(panel(1).activeSelf());
  call("Game_ResumeM2");
  markNow();
  // The ad break and the interim panel take 7 s of game time, under 1 s at eight times.
  runTo(0.75);
  EXPECT_EQ(w->requestedTimeScale(), 8.0f);
  runTo(1.0);
  EXPECT_EQ(w->requestedTimeScale(), 1.0f);
  EXPECT_FALSE(panel(3).activeSelf());
}

// Every ad break: overlay, 1.5 s, interstitial, 0.5 s (1.5 s before the next
// level), overlay off and the interim panel, then what comes 5 s later.
TEST_F(Mode2Test, AdBreaksRunTheirStepsOnTime) {
  struct Case {
    const char* op;
    int level;
    double secondWait;
    bool leaves;  // the scene is replaced 5 s after the landing
    std::vector<std::string> pressAds, landingAds;
    std::function<void(Mode2Test&)> atLanding, fiveLater;
  };
  const std::string top = "banner_top", hideTop = "hide_banner_top", rect = "rect_bottom_left",
                    hideRect = "hide_rect_bottom_left";
  const int last = testing_support::levelsOf("Mode2") - 1;
  ASSERT_GT(last, 1);
  std::vector<Case> cases = {
      {"GamePaused", 3, 0.5, false, {hideTop}, {rect, top},
       [](Mode2Test& t) { EXPECT_EQ(t.drag(), 12.0f); },
       [](Mode2Test& t) {
         EXPECT_FALSE(t.panel(3).activeSelf());
         EXPECT_TRUE(t.panel(1).activeSelf());
         EXPECT_EQ(t.w->timeScale(), 1.0f);
       }},
      {"Game_ResumeM2", 3, 0.5, false, {hideTop, hideRect}, {top, rect},
       [](Mode2Test& t) {
         EXPECT_EQ(t.drag(), 0.01f);
         EXPECT_FALSE(t.panel(1).activeSelf());
       },
       [](Mode2Test& t) {
         EXPECT_FALSE(t.panel(3).activeSelf());
         EXPECT_EQ(t.ads.back(), "hide_rect_bottom_left");
       }},
      {"ReplayBSM2", 2, 0.5, true, {hideTop, hideRect}, {top, rect}, nullptr,
       [](Mode2Test& t) {
         EXPECT_EQ(t.w->activeSceneName(), "Mode2");
         EXPECT_EQ(game::selections::levelMode2, 2);
       }},
      {"HOMEBS_M2", 1, 0.5, true, {hideTop, hideRect}, {top, rect},
       [](Mode2Test& t) { EXPECT_TRUE(t.music().isPlaying()); },
       [](Mode2Test& t) { EXPECT_EQ(t.w->activeSceneName(), "Main"); }},
      {"Next", 1, 1.5, true, {hideTop, hideRect}, {top, rect},
       [](Mode2Test& t) { EXPECT_EQ(game::selections::levelMode2, 2); },
       [](Mode2Test& t) {
         EXPECT_EQ(t.w->activeSceneName(), "Mode2");
         EXPECT_EQ(game::selections::levelMode2, 2);
       }},
      {"Next", last, 0.5, true, {hideTop, hideRect}, {top, rect}, nullptr,
       [last](Mode2Test& t) {
         EXPECT_EQ(t.w->activeSceneName(), "Main");
         EXPECT_EQ(game::selections::levelMode2, last);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " on level " + std::to_string(c.level));
    launch(c.level);
    if (std::string(c.op) == "Game_ResumeM2") {
      call("GamePaused");
      run(7);
      ASSERT_TRUE(panel(1).activeSelf());
      ads.clear();
    }
    const int levelBefore = game::selections::levelMode2;
    engine::Ref<game::GamePlayeBusssMOde2> before(&gp());
    Object& overlay = *gp().Before_Loading;
    ASSERT_TRUE(call(c.op));
    markNow();
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_EQ(ads, c.pressAds);
    runTo(1.5 - kFrame);
    EXPECT_EQ(count("interstitial"), 0);
    runTo(1.5);
    EXPECT_EQ(count("interstitial"), 1);
    const double landing = 1.5 + c.secondWait;
    runTo(landing - kFrame);
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_FALSE(panel(3).activeSelf());
    EXPECT_EQ(game::selections::levelMode2, levelBefore);
    runTo(landing);
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_TRUE(panel(3).activeSelf());
    std::vector<std::string> expected = c.pressAds;
    expected.push_back("interstitial");
    expected.insert(expected.end(), c.landingAds.begin(), c.landingAds.end());
    EXPECT_EQ(ads, expected);
    if (c.atLanding) c.atLanding(*this);
    runTo(landing + 5 - kFrame);
    EXPECT_TRUE(before) << "left the scene early";
    runTo(landing + 5);
    EXPECT_EQ(static_cast<bool>(before), !c.leaves);
    c.fiveLater(*this);
    EXPECT_EQ(errors(), "");
  }
}

TEST_F(Mode2Test, NextReloadsTheSceneAtTheNextLevel) {
  launch(0);
  call("Next");
  run(1.5 + 1.5 + 5 + 2 * kFrame);
  ASSERT_EQ(w->activeSceneName(), "Mode2");
  EXPECT_TRUE(gp().LevelsM2[1]->activeSelf());
  EXPECT_FALSE(gp().LevelsM2[0]->activeSelf());
  EXPECT_EQ(errors(), "");
}

TEST_F(Mode2Test, CompletionPaysRecordsAndShowsThePanelWithoutTouchingTime) {
  launch(2, 0, [](engine::Store& s) { s.setInt("TotalCash", 40); });
  frame();
  call("L3_AnimSkip");
  frame();
  ASSERT_TRUE(call("GameComplete_Mode2"));
  engine::Store& s = w->store();
  EXPECT_TRUE(panel(0).activeSelf());
  EXPECT_EQ(ads, std::vector<std::string>{"rect_bottom_left"});
  EXPECT_EQ(w->requestedTimeScale(), 8.0f);
  EXPECT_EQ(s.getInt("TotalCash"), 540);
  testing_support::expectCompletionRecord(s, testing_support::kMode2Record, 2, 1, {.cash = 40});
  testing_support::expectRunShown(*w, testing_support::kMode2Record, 2);
  // Completing the same level again pays again, up to the counters' tops.
  for (int i = 2; i <= 12; ++i) call("GameComplete_Mode2");
  EXPECT_EQ(s.getInt("TotalCash"), 40 + 12 * 500);
  testing_support::expectCompletionRecord(s, testing_support::kMode2Record, 2, 12, {.cash = 40});
  EXPECT_FALSE(s.hasKey("UnlockLevel2"));  // Mode 1's unlock stays as it was
}

// The level camera follows the indicator into the view it shows.
TEST_F(Mode2Test, CameraButtonStepsTheIndicatorAndTheLevelCamerasView) {
  launch(3);
  run(4);  // the loading panel covers the controls at first
  Object& button = *w->findById("cameraButton");
  auto& views = data(2).need<game::CameraViewSwitch>();
  ASSERT_EQ(&views.follow->object(), &data(2));
  EXPECT_EQ(views.view, 0);
  std::vector<engine::Vec3> offsets{views.follow->locationOffset};
  for (int shown : {1, 2, 3, 0, 1}) {
    ASSERT_EQ(engine::ui::click(*w, button), "");
    EXPECT_EQ(gp().p, shown);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gp().Cam_NUMBR_PNG[k]->activeSelf(), k == shown) << k;
    frame();
    EXPECT_EQ(views.view, shown);
    offsets.push_back(views.follow->locationOffset);
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_GT((offsets[a] - offsets[b]).length(), 1.0f) << a << " " << b;
  EXPECT_TRUE(near(offsets[4], offsets[0]));
  EXPECT_EQ(errors(), "");
}

TEST_F(Mode2Test, SoundMusicHornAndControlScheme) {
  launch(3, 1, [](engine::Store& s) {
    s.setFloat("MY_music", 0.25f);
    s.setFloat("MY_Sound", 0.5f);
  });
  auto& engineSound = bus().need<engine::VehicleController>();
  auto& horn = *gp().Horn;
  EXPECT_EQ(music().volume, 0.25f);
  EXPECT_EQ(engineSound.maxEngineVolume, 0.5f);
  gp().MusciSlider[0]->move(0.3f);
  EXPECT_EQ(w->store().getFloat("MY_music"), 0.3f);
  EXPECT_EQ(music().volume, 0.3f);
  gp().MusciSlider[1]->move(0.4f);
  EXPECT_EQ(w->store().getFloat("MY_Sound"), 0.4f);
  EXPECT_EQ(engineSound.maxEngineVolume, 0.4f);
  // The switches change the keys and the horn, not the engine at once.
  call("Sound_OFF");
  EXPECT_EQ(w->store().getInt("All_Sounds"), 4);
  EXPECT_EQ(w->store().getFloat("MY_Sound"), 0.0f);
  EXPECT_FALSE(horn.enabled());
  call("Sound_ON");
  EXPECT_EQ(w->store().getInt("All_Sounds"), 3);
  EXPECT_EQ(w->store().getFloat("MY_Sound"), 1.0f);
  EXPECT_TRUE(horn.enabled());
  EXPECT_EQ(engineSound.maxEngineVolume, 0.4f);
  call("MusicOFF");
  EXPECT_FALSE(music().isPlaying());
  call("MusicPlay");
  EXPECT_TRUE(music().isPlaying());
  call("HornPlay");
  EXPECT_TRUE(horn.isPlaying());
  call("HornPlayStop");
  EXPECT_FALSE(horn.isPlaying());
  call("Touch");
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Buttons);
  frame();
  EXPECT_TRUE(w->findById("buttonsPanel")->activeSelf());
  call("Steering");
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Wheel);
  frame();
  EXPECT_TRUE(w->findById("wheelPanel")->activeSelf());
  EXPECT_EQ(errors(), "");
}
