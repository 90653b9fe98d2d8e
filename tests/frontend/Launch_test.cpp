// The way into the game: consent on the first launch, the 2 s pass on later
// launches, the splash's banner and 5 s, the short splash and the plain
// loading screen, and the plain scenes' way on to the main menu.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "frontend/FrontEnd.h"
#include "frontend/PP.h"
#include "state/SoundManager.h"

using frontend_test::FrontEnd;
using testing_support::SceneWorld;

TEST(Consent, UntilAcceptedThePolicyStaysAndNothingLoads) {
  // A fresh install and a stored value other than 5 behave the same.
  for (int stored : {0, 4}) {
    SCOPED_TRACE(stored);
    FrontEnd fe;
    if (stored) fe.prefs([&](engine::Store& s) { s.setInt("PPP", stored); });
    fe.launch();
    EXPECT_TRUE(fe.active("policyPanel"));
    EXPECT_EQ(fe.store().getFloat("MY_music"), 1.0f);
    EXPECT_EQ(fe.store().getFloat("MY_Sound"), 1.0f);
    // The sound manager lives here and survives the loads that follow.
    game::SoundManager& sm = game::SoundManager::instance();
    EXPECT_EQ(sm.music().clip, "menuSound");
    EXPECT_TRUE(sm.music().loop);

    // The policy link opens the page and neither accepts nor leaves.
    EXPECT_EQ(fe.click("policyLink"), "");
    EXPECT_EQ(fe.w().app().lastUrl(), "https://studio.example/busdriver/privacy-policy");
    fe.seconds(10);
    EXPECT_EQ(fe.scene(), "Consent");
    EXPECT_TRUE(fe.active("policyPanel"));
    EXPECT_EQ(fe.store().getInt("PPP"), stored);

    EXPECT_EQ(fe.click("acceptButton"), "");
    EXPECT_EQ(fe.store().getInt("PPP"), 5);  // written before the scene changes
    EXPECT_EQ(fe.scene(), "Consent");
    fe.frames(1);
    EXPECT_EQ(fe.scene(), "Splash");
    EXPECT_EQ(&game::SoundManager::instance(), &sm);
  }
}

TEST(Consent, AcceptedLaunchPassesToTheSplashIn2sWithVolumesBackToFull) {
  FrontEnd fe;
  fe.prefs([](engine::Store& s) {
    s.setInt("PPP", 5);
    s.setFloat("MY_music", 0.3f);
    s.setFloat("MY_Sound", 0.0f);
  });
  fe.launch();
  EXPECT_FALSE(fe.activeSelf("policyPanel"));
  EXPECT_EQ(fe.store().getFloat("MY_music"), 1.0f);
  EXPECT_EQ(fe.store().getFloat("MY_Sound"), 1.0f);
  fe.seconds(1.9);
  EXPECT_EQ(fe.scene(), "Consent");
  fe.seconds(0.15);
  EXPECT_EQ(fe.scene(), "Splash");
}

TEST(Consent, OnlyWebAddressesAreOpened) {
  FrontEnd fe;
  fe.launch();
  auto& pp = fe.find<game::PP>();
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "https://a b.example/", "; rm -rf ~"}) {
    SCOPED_TRACE(bad);
    fe.w().log().take();
    EXPECT_TRUE(fe.call(pp, "Open_Link", bad));
    EXPECT_FALSE(fe.w().app().openedAny());
    // Refused in the log, and the player is told.
    auto log = fe.w().log().take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log.front().find("refused"), std::string::npos);
    EXPECT_EQ(log.back(), "toast: That link cannot be opened.");
  }
  EXPECT_TRUE(fe.call(pp, "Open_Link", "http://studio.example/policy"));
  EXPECT_EQ(fe.w().app().lastUrl(), "http://studio.example/policy");
  EXPECT_EQ(fe.w().log().take().back(), "toast: Opening studio.example in your browser.");
}

TEST(Splash, ShowsTheTopBannerResetsVolumesAndOpensMainAfter5s) {
  FrontEnd fe;
  fe.prefs([](engine::Store& s) { s.setInt("PPP", 5); });
  fe.launch("Splash");
  fe.ads();
  fe.store().setFloat("MY_music", 0.3f);
  // Back to the splash as on a new launch: its start writes the volumes again.
  fe.w().loadScene("Splash");
  fe.frames(2);
  EXPECT_EQ(fe.ads(), "banner_top");
  EXPECT_EQ(fe.store().getFloat("MY_music"), 1.0f);
  EXPECT_EQ(fe.store().getFloat("MY_Sound"), 1.0f);
  fe.seconds(4.9);
  EXPECT_EQ(fe.scene(), "Splash");
  fe.seconds(0.15);
  EXPECT_EQ(fe.scene(), "Main");
}

TEST(Splash, ShortSplashLoadsBuildIndexTwoAfter4s) {
  SceneWorld sw({"Launch", "Other", "Second"});
  sw.scene("Launch", R"({"objects": [{"name": "S", "components": [{"type": "Slpashbus2"}]}]})");
  sw.scene("Other", R"({"objects": []})");
  sw.scene("Second", R"({"objects": []})");
  engine::World& w = sw.start("Launch");
  w.setTimeScale(0.5f);
  w.frame();  // its start: time scale 1 again from the next frame
  testing_support::runSeconds(w, 3.9);
  EXPECT_EQ(w.activeSceneName(), "Launch");
  testing_support::runSeconds(w, 0.15);
  EXPECT_EQ(w.activeSceneName(), "Second");
}

TEST(Splash, PlainLoadingScreenHidesItsPanelAndLoadsGamePlayBusAfter7s) {
  SceneWorld sw({"Launch", "GamePlayBus"});
  sw.scene("Launch", R"({"objects": [{"id": "panel", "name": "Panel"},
    {"name": "L", "components": [{"type": "Loadinggameplay", "loadpanel": "panel"}]}]})");
  sw.scene("GamePlayBus", R"({"objects": []})");
  engine::World& w = sw.start("Launch");
  testing_support::runSeconds(w, 6.95);
  EXPECT_TRUE(w.findByName("Panel")->activeSelf());
  testing_support::runSeconds(w, 0.1);
  EXPECT_EQ(w.activeSceneName(), "GamePlayBus");
}

TEST(Splash, PlainScenesLeadOnToTheMainMenu) {
  for (const char* scene : {"ModeSelectionBus", "MainMenuScene", "GamePlayBus"}) {
    SCOPED_TRACE(scene);
    FrontEnd fe;
    fe.launch(scene);
    EXPECT_EQ(fe.click("continue"), "");
    fe.frames(1);
    EXPECT_EQ(fe.scene(), "Main");
  }
}
