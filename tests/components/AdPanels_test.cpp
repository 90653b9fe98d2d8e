// Panels that bring adverts: an interstitial each time the panel is shown,
// at once or (advertisementloading) 1 s later, with the game set back to
// normal speed when that one first starts.
#include <gtest/gtest.h>

#include "components/AdsLoadingIntersetial.h"
#include "components/adintersetialrect.h"
#include "components/advertisementloading.h"
#include "engine/ui/Ui.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

std::string panelScene(const std::string& type, bool active) {
  return R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Panel", "active": )" + std::string(active ? "true" : "false") + R"(, "components": [
      {"type": "UiRect"}, {"type": "Image"}, {"type": ")" + type + R"("}]}]}]})";
}

struct Panels {
  SceneWorld sw{{"Menu"}};
  engine::World* w = nullptr;
  Panels(const std::string& type, bool active) {
    sw.scene("Menu", panelScene(type, active));
    w = &sw.start("Menu");
  }
  engine::Object& panel() { return *w->findByName("Panel"); }
  size_t interstitials() {
    size_t n = 0;
    for (auto& c : w->ads().takeCalls()) n += c == "interstitial";
    return n;
  }
  void show() {
    panel().setActive(false);
    panel().setActive(true);
  }
};

class AtOnce : public ::testing::TestWithParam<const char*> {};

TEST_P(AtOnce, PanelActiveAtLoadAsksAtLoad) {
  Panels p(GetParam(), true);
  EXPECT_EQ(p.interstitials(), 1u);  // before any frame has run
  runSeconds(*p.w, 2);
  EXPECT_EQ(p.interstitials(), 0u);
}

TEST_P(AtOnce, EveryShowingAsksOnce) {
  Panels p(GetParam(), false);
  p.w->frame();
  EXPECT_EQ(p.interstitials(), 0u);
  p.panel().setActive(true);
  EXPECT_EQ(p.interstitials(), 1u);  // at once, inside the activation
  p.show();
  p.show();
  EXPECT_EQ(p.interstitials(), 2u);
  // Enabling the component itself counts as well; hiding never asks.
  auto& c = *p.panel().components().back();
  c.setEnabled(false);
  EXPECT_EQ(p.interstitials(), 0u);
  c.setEnabled(true);
  EXPECT_EQ(p.interstitials(), 1u);
  p.panel().setActive(false);
  runSeconds(*p.w, 2);
  EXPECT_EQ(p.interstitials(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AdPanels, AtOnce, ::testing::Values("adintersetialrect", "AdsLoadingIntersetial"));

TEST(AdPanels, DelayedAsksOneSecondAfterEachShowing) {
  Panels p("advertisementloading", false);
  p.w->frame();
  p.panel().setActive(true);
  EXPECT_EQ(p.interstitials(), 0u);
  runSeconds(*p.w, 0.98);
  EXPECT_EQ(p.interstitials(), 0u);
  runSeconds(*p.w, 0.04);
  EXPECT_EQ(p.interstitials(), 1u);

  // Shown twice within a second: two calls, each 1 s after its showing.
  p.show();
  runSeconds(*p.w, 0.5);
  p.show();
  runSeconds(*p.w, 0.52);
  EXPECT_EQ(p.interstitials(), 1u);
  runSeconds(*p.w, 0.5);
  EXPECT_EQ(p.interstitials(), 1u);
  runSeconds(*p.w, 2);
  EXPECT_EQ(p.interstitials(), 0u);
}

TEST(AdPanels, DelayedCallGoesOnWhenThePanelIsHiddenAgain) {
  Panels p("advertisementloading", true);
  p.panel().setActive(false);
  runSeconds(*p.w, 1.02);
  EXPECT_EQ(p.interstitials(), 1u);
}

TEST(AdPanels, DelayedStartSetsTimeScaleOne) {
  Panels p("advertisementloading", false);
  p.w->setTimeScale(0);
  p.w->frame();
  ASSERT_EQ(p.w->timeScale(), 0.0f);
  p.panel().setActive(true);  // schedules first; its start (next frame) sets the scale
  EXPECT_EQ(p.w->requestedTimeScale(), 0.0f);
  p.w->frame();
  EXPECT_EQ(p.w->requestedTimeScale(), 1.0f);
  runSeconds(*p.w, 1.02);
  EXPECT_EQ(p.interstitials(), 1u);

  // Only the first start touches the scale.
  p.w->setTimeScale(0.5f);
  p.show();
  p.w->frame();
  EXPECT_EQ(p.w->requestedTimeScale(), 0.5f);
}

TEST(AdPanels, NoAdvertReadyShowsNothingAndTheGameGoesOn) {
  testing_support::TempDir dir;
  dir.write("game.json", R"({"vehicles": 1})");
  dir.write("scenes/Menu.json", panelScene("adintersetialrect", false));
  engine::WorldOptions o;
  o.buildList = engine::SceneTable({"Menu"});
  o.contentDir = dir.path();
  o.adsNetwork = false;
  engine::World w(std::move(o));
  ASSERT_TRUE(w.loadSceneNow("Menu"));
  w.ads().preload();
  runSeconds(w, 2);
  auto& panel = *w.findByName("Panel");
  for (int i = 0; i < 3; ++i) {
    panel.setActive(true);
    EXPECT_FALSE(w.ads().interstitialShowing());
    panel.setActive(false);
    runSeconds(w, 2);
  }
  EXPECT_EQ(w.ads().interstitialsShown(), 0);
  EXPECT_EQ(w.timeScale(), 1.0f);
}

TEST(AdPanels, ReadyAdvertIsShownWhenThePanelOpens) {
  Panels p("AdsLoadingIntersetial", false);
  p.w->ads().preload();
  runSeconds(*p.w, 1.5);
  p.panel().setActive(true);
  EXPECT_TRUE(p.w->ads().interstitialShowing());
  EXPECT_EQ(p.w->ads().interstitialsShown(), 1);
}

// The main menu's panels that bring adverts, as a player opens them.
TEST(AdPanels, MainMenuModeChoiceAndProfileBringAnAdvert) {
  game::selections::reset();
  auto w = testing_support::startAt("Main");
  ASSERT_TRUE(w);
  auto click = [&](const char* id) { return engine::ui::click(*w, *w->findById(id)); };
  auto calls = [&] { return w->ads().takeCalls(); };
  using Calls = std::vector<std::string>;
  w->findById("namePanel")->setActive(false);
  runSeconds(*w, 4);  // let the interstitial loaded at launch show and close
  calls();

  // Nothing brings an advert on the way into the garage.
  ASSERT_EQ(click("playButton"), "");
  w->frame();
  EXPECT_EQ(calls(), Calls{});
  // Leaving the garage for the mode choice does, at once.
  ASSERT_EQ(click("selectButton"), "");
  EXPECT_EQ(calls(), Calls{"interstitial"});
  runSeconds(*w, 4);
  ASSERT_EQ(click("mode_back"), "");
  EXPECT_EQ(calls(), Calls{});

  // The profile brings one a second after it opens, and leaves time running.
  ASSERT_EQ(click("garage_back"), "");
  ASSERT_EQ(click("mainBtn1"), "");
  EXPECT_EQ(calls(), Calls{});
  runSeconds(*w, 1.02);
  EXPECT_EQ(calls(), Calls{"interstitial"});
  EXPECT_EQ(w->timeScale(), 1.0f);
  EXPECT_EQ(w->log().errorCount(), 0u);
}

}  // namespace
