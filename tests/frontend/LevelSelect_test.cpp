// The level lists and loading screens: the unlock walk, the choice with its
// ad break, and the asynchronous load with its percentage, bar and gate.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "frontend/FrontEnd.h"
#include "frontend/LevelSelectionBSM2.h"
#include "frontend/LevelSelectionBusSimu.h"
#include "frontend/LevelSelectionBusSimu_M3.h"
#include "frontend/LoadingMode1.h"
#include "frontend/MianBus.h"
#include "support/GameStart.h"

using frontend_test::FrontEnd;

namespace {

struct Lists : FrontEnd {
  // Opens mode m's list (0-based) from the mode choice; its start runs in the next frame.
  void openMode(int m, const std::function<void(engine::Store&)>& fill = {}) {
    launchMenu(fill);
    auto& menu = find<game::MianBus>();
    call(menu, "Play");
    call(menu, "Mode_Panel");
    EXPECT_EQ(click("modeButton" + std::to_string(m + 1)), "");
    frames(1);
  }
  // The buttons of mode m's list: one a level of the mode's scene.
  int levels(int mode) {
    int n = 0;
    for (auto& child : at("levelGrid" + std::to_string(mode + 1)).children())
      n += child->get<engine::Button>() != nullptr;
    return n;
  }
  std::string lockState(int mode) {  // per level: 'o' can be pressed, 'x' locked
    std::string s;
    for (int lv = 0; lv < levels(mode); ++lv) {
      std::string id = "lvl" + std::to_string(mode + 1) + "_" + std::to_string(lv);
      bool lockShown = lv > 0 && activeSelf("lock" + std::to_string(mode + 1) + "_" + std::to_string(lv));
      s += at(id).need<engine::Button>().interactable && !lockShown ? 'o' : 'x';
    }
    return s;
  }
};

}  // namespace

TEST(LevelList, UnlockWalkOpensEachSlotOnItsOwnKeyOnly) {
  struct Case {
    const char* what;
    int mode;
    std::vector<std::pair<const char*, int>> keys;
    std::set<int> open;  // the levels that can be played; the list's others are locked
  };
  for (const Case& c : {
           Case{"empty store", 0, {}, {0}},
           Case{"slot 2 without slot 0", 0, {{"UnlockLevel2", 1}}, {0, 3}},
           Case{"a value of 2 opens nothing", 0, {{"UnlockLevel0", 2}, {"UnlockLevel1", 1}}, {0, 2}},
           Case{"Mode 2 ignores Mode 1 keys", 1, {{"UnlockLevel0", 1}, {"UnlockLevelM21", 1}}, {0, 2}},
           Case{"Mode 3's fifth level opens on its own key, not on Mode 2's", 2,
                {{"UnlockLevelM33", 1}, {"UnlockLevelM20", 1}}, {0, 4}},
       }) {
    SCOPED_TRACE(c.what);
    Lists l;
    l.openMode(c.mode, [&](engine::Store& s) {
      for (auto& [k, v] : c.keys) s.setInt(k, v);
    });
    std::string expected;
    for (int lv = 0; lv < l.levels(c.mode); ++lv) expected += c.open.count(lv) ? 'o' : 'x';
    ASSERT_GT(l.levels(c.mode), *c.open.rbegin());
    EXPECT_EQ(l.lockState(c.mode), expected);
    EXPECT_EQ(l.w().timeScale(), 1.0f);
  }
}

// Each completed level's button shows the most stars a run of it earned,
// from its own mode's keys; a level never completed shows none.
TEST(LevelList, EachCompletedLevelShowsItsBestStars) {
  struct Case {
    const char* what;
    int mode;
    std::vector<std::pair<const char*, int>> keys;
    std::vector<int> shown;  // per level from the first, the stars it shows
  };
  for (const Case& c : {
           Case{"empty store", 0, {}, {0, 0, 0}},
           Case{"Mode 1's best of each level", 0, {{"BestStarsM1_0", 3}, {"BestStarsM1_2", 1}}, {3, 0, 1}},
           Case{"Mode 2 ignores Mode 1's ratings", 1, {{"BestStarsM1_0", 3}, {"BestStarsM2_1", 2}}, {0, 2, 0}},
           Case{"Mode 3's own", 2, {{"BestStarsM3_0", 2}, {"BestStarsM2_0", 3}}, {2, 0, 0}},
       }) {
    SCOPED_TRACE(c.what);
    Lists l;
    l.openMode(c.mode, [&](engine::Store& s) {
      for (auto& [k, v] : c.keys) s.setInt(k, v);
    });
    for (int lv = 0; lv < static_cast<int>(c.shown.size()); ++lv) {
      SCOPED_TRACE(lv);
      engine::Object& row = l.at("lvl" + std::to_string(c.mode + 1) + "_" + std::to_string(lv) + "_stars");
      int lit = 0;
      for (auto& star : row.children()) lit += star->activeSelf() ? 1 : 0;
      EXPECT_EQ(lit, c.shown[size_t(lv)]);
    }
  }
}

TEST(LevelList, ChoiceRunsTheAdBreakThenTheLoadingScreenLoadsTheMode) {
  Lists l;
  l.openMode(0);
  game::selections::levelMode2 = 3;
  l.ads();
  auto& list = l.find<game::LevelSelectionBusSimu>();
  ASSERT_TRUE(l.call(list, "LevelSelect", 4));
  EXPECT_EQ(game::LevelSelectionBusSimu::LevelNo, 4);  // before the interstitial
  EXPECT_EQ(game::LevelSelectionBSM2::LevelNo, 3);
  EXPECT_EQ(game::LevelSelectionBusSimu_M3::LevelNo, 0);
  EXPECT_FALSE(l.activeSelf("levelGrid1"));
  EXPECT_TRUE(l.active("waiting1"));
  EXPECT_EQ(l.ads(), "hide_banner_top");
  // The overlay blocks the panel's controls while it shows.
  EXPECT_NE(l.click("level_back"), "");

  l.seconds(1.45);
  EXPECT_EQ(l.ads(), "");
  l.seconds(0.1);
  EXPECT_EQ(l.ads(), "interstitial");
  l.seconds(0.4);
  EXPECT_FALSE(l.activeSelf("loading1"));
  l.seconds(0.1);
  EXPECT_FALSE(l.activeSelf("waiting1"));
  EXPECT_TRUE(l.active("loading1"));
  EXPECT_EQ(l.ads(), "rect_bottom_left,banner_top");

  // The loading screen waits its delay (1 s in the scene), then loads.
  auto& loading = l.find<game::LoadingMode1>();
  EXPECT_EQ(loading.SceneName, "Mode1");
  for (int i = 0; i < 600 && l.scene() == "Main"; ++i) l.frames(1);
  EXPECT_EQ(l.scene(), "Mode1");
  EXPECT_EQ(game::LevelSelectionBusSimu::LevelNo, 4);
}

TEST(LevelList, LevelButtonsOfEveryModeReachTheirLevelScene) {
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    Lists l;
    l.openMode(m, [](engine::Store& s) {
      for (const char* k : {"UnlockLevel0", "UnlockLevelM20", "UnlockLevelM30"}) s.setInt(k, 1);
    });
    std::string n = std::to_string(m + 1);
    // one button per level of the mode's scene
    EXPECT_EQ(l.at("levelGrid" + n).childCount(), testing_support::levelsOf("Mode" + n));
    EXPECT_EQ(l.click("lvl" + n + "_1"), "");
    int32_t* levels[] = {&game::selections::levelMode1, &game::selections::levelMode2, &game::selections::levelMode3};
    EXPECT_EQ(*levels[m], 1);
    for (int i = 0; i < 600 && l.scene() == "Main"; ++i) l.frames(1);
    EXPECT_EQ(l.scene(), "Mode" + n);
  }
}

namespace {

// A loading screen on its own, over a scene it loads, with the reported
// progress held where a test puts it.
struct LoadingScreenWorld {
  testing_support::SceneWorld sw{{"L", "Next"}};
  engine::World* w = nullptr;
  engine::Text* label = nullptr;
  engine::Image* bar = nullptr;

  explicit LoadingScreenWorld(const std::string& cls, float delay = 0) {
    sw.scene("L", R"({"objects": [
      {"id": "bar", "name": "Bar", "components": [{"type": "Image", "fill": 0}]},
      {"id": "pct", "name": "Pct", "components": [{"type": "Text", "text": "-"}]},
      {"name": "Screen", "components": [{"type": ")" + cls + R"(", "SceneName": "Next", "delay": )" +
                        std::to_string(delay) + R"(, "loadingImg": "bar", "precentage_lbl": "pct"}]}]})");
    sw.scene("Next", R"({"objects": [{"name": "Arrived"}]})");
    w = &sw.start("L");
    label = &w->findByName("Pct")->need<engine::Text>();
    bar = &w->findByName("Bar")->need<engine::Image>();
  }
};

// A value near `percent` / 100 x scale whose 32-bit percentage, computed as
// the screen does (value / scale x 100), is exactly that half; NaN if none.
float givingExactly(float percent, float scale) {
  float x = percent / 100.0f * scale;
  for (int i = 0; i < 3000; ++i) x = std::nextafter(x, 0.0f);
  for (int i = 0; i < 6000; ++i, x = std::nextafter(x, 1.0f))
    if (x / scale * 100.0f == percent) return x;
  return NAN;
}

// The first half percentage k + 0.5 with k even (or odd) that a reported
// progress can give exactly, and that progress.
std::pair<float, float> reachableHalf(bool evenBelow, float scale) {
  for (int k = evenBelow ? 12 : 13; k < 99; k += 2) {
    float x = givingExactly(k + 0.5f, scale);
    if (!std::isnan(x)) return {k + 0.5f, x};
  }
  return {NAN, NAN};
}

}  // namespace

TEST(LoadingScreen, ThreeScreensShowPercentBarAndOpenTheGateAtExactlyPointNine) {
  for (const char* cls : {"LoadingMode1", "LoadingBus2", "LoadingMode3"}) {
    SCOPED_TRACE(cls);
    LoadingScreenWorld ls(cls);
    engine::World& w = *ls.w;
    // Delay 0: the delayed call runs in the first frame, the load one frame later.
    w.frame();
    EXPECT_FALSE(w.pendingAsync());
    EXPECT_EQ(ls.label->text, "-");
    w.frame();
    auto op = w.pendingAsync();
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->allowSceneActivation);
    EXPECT_EQ(ls.label->text, "0 %");

    struct Step {
      float reported;
      const char* label;
      float bar;
      bool gate;
    };
    // Halves go to the even neighbour: k.5 shows k for an even k, k + 1 for an odd one.
    auto [evenHalf, evenAt] = reachableHalf(true, 0.9f);
    auto [oddHalf, oddAt] = reachableHalf(false, 0.9f);
    ASSERT_FALSE(std::isnan(evenAt));
    ASSERT_FALSE(std::isnan(oddAt));
    std::string evenLabel = std::to_string(static_cast<int>(evenHalf - 0.5f)) + " %";
    std::string oddLabel = std::to_string(static_cast<int>(oddHalf + 0.5f)) + " %";
    for (const Step& s : {Step{0.45f, "50 %", 0.5f, false}, Step{evenAt, evenLabel.c_str(), evenHalf / 100, false},
                          Step{oddAt, oddLabel.c_str(), oddHalf / 100, false}, Step{0.8956f, "100 %", 0.8956f / 0.9f, false},
                          Step{0.95f, "100 %", 1.0f, false}, Step{-0.1f, "0 %", 0.0f, false},
                          Step{0.9f, "100 %", 1.0f, true}}) {
      SCOPED_TRACE(s.reported);
      op->forceProgress(s.reported);
      w.frame();
      EXPECT_EQ(ls.label->text, s.label);
      EXPECT_NEAR(ls.bar->fillAmount(), s.bar, 1e-6);
      EXPECT_EQ(op->allowSceneActivation, s.gate);
      EXPECT_EQ(w.activeSceneName(), "L");
    }
    op->forceProgress(std::nullopt);
    for (int i = 0; i < 10 && w.activeSceneName() == "L"; ++i) w.frame();
    EXPECT_EQ(w.activeSceneName(), "Next");
    EXPECT_TRUE(op->isDone());
  }
}

TEST(LoadingScreen, WaitsItsDelayInScaledTimeAndLoadsOnce) {
  LoadingScreenWorld ls("LoadingBus2", 2.0f);
  engine::World& w = *ls.w;
  w.frame();
  testing_support::runSeconds(w, 1.9);
  EXPECT_FALSE(w.pendingAsync());
  testing_support::runSeconds(w, 0.15);
  ASSERT_TRUE(w.pendingAsync());
  // The runtime's own progress climbs to exactly 0.9; the gate opens and the scene follows.
  for (int i = 0; i < 30 && w.activeSceneName() == "L"; ++i) w.frame();
  EXPECT_EQ(w.activeSceneName(), "Next");
}

TEST(LoadingScreen, LabelRoundsHalvesToEven) {
  struct Case {
    float progress;
    const char* label;
  };
  // 13.5 itself cannot come out of a 32-bit progress x 100; the first odd half that can.
  auto [oddHalf, oddAt] = reachableHalf(false, 1.0f);
  ASSERT_FALSE(std::isnan(oddAt));
  std::string oddLabel = std::to_string(static_cast<int>(oddHalf + 0.5f)) + " %";
  for (const Case& c : {Case{0.0f, "0 %"}, Case{0.125f, "12 %"}, Case{oddAt, oddLabel.c_str()}, Case{0.996f, "100 %"},
                        Case{0.994f, "99 %"}, Case{1.0f, "100 %"}}) {
    SCOPED_TRACE(c.progress);
    EXPECT_EQ(game::percentLabel(c.progress), c.label);
  }
  EXPECT_EQ(game::loadingProgress(0.9f), 1.0f);
  EXPECT_EQ(game::loadingProgress(0.45f), 0.5f);
}

TEST(LoadingScreen, ALevelThatCannotLoadLeadsBackToTheMainMenu) {
  testing_support::SceneWorld sw{{"L", "Next", "Main"}};
  sw.scene("L", R"({"objects": [
    {"id": "bar", "name": "Bar", "components": [{"type": "Image", "fill": 0}]},
    {"id": "pct", "name": "Pct", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Screen", "components": [{"type": "LoadingMode1", "SceneName": "Next", "loadingImg": "bar", "precentage_lbl": "pct"}]}]})");
  sw.scene("Next", R"({"objects": [{"name": "Broken", "components": [{"type": "NoSuchClass"}]}]})");
  sw.scene("Main", R"({"objects": [{"name": "Menu"}]})");
  engine::World& w = sw.start("L");
  for (int i = 0; i < 10; ++i) w.frame();
  EXPECT_EQ(w.findByName("Pct")->need<engine::Text>().text, "Could not load");
  testing_support::runSeconds(w, 2.1);
  EXPECT_EQ(w.activeSceneName(), "Main");
}
