// The coin reward panel: four balance labels kept up to date, and the claim
// ladder of seven rungs whose place lives in the store across scenes and runs.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "components/Get_coins.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

using testing_support::TempDir;

namespace {

const char* kRewardScene = R"({"objects": [
  {"name": "CoinReward", "components": [
    {"type": "Get_coins", "totalCoins": ["Coins0", "Coins1", "Coins2", "Coins3"]}], "children": [
    {"name": "Coins0", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Coins1", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Coins2", "components": [{"type": "Text", "text": "-"}]},
    {"name": "Coins3", "components": [{"type": "Text", "text": "-"}]}]}
]})";

// A game over a store file that outlives the world, so a run can be restarted.
class CoinsGame : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    dir.write("game.json", R"({"vehicles": 1})");
    dir.write("scenes/Menu.json", kRewardScene);
    dir.write("scenes/Level.json", R"({"objects": [{"name": "Road"}]})");
    launch();
  }
  void launch() {
    w.reset();
    engine::WorldOptions o;
    o.buildList = engine::SceneTable({"Menu", "Level"});
    o.contentDir = dir.path();
    o.storePath = dir / "store.db";
    w = std::make_unique<engine::World>(std::move(o));
    ASSERT_TRUE(w->loadSceneNow("Menu")) << w->lastLoadError();
    w->frame();
  }
  void reenter() {
    w->loadScene("Level");
    w->frame();
    w->loadScene("Menu");
    w->frame();
    w->frame();
  }
  game::Get_coins& coins() { return *w->findFirst<game::Get_coins>(); }
  int32_t cash() { return w->store().getInt("TotalCash"); }
  // Claims once; returns the coins paid.
  int32_t claim() {
    int32_t before = cash();
    coins().Clim();
    return cash() - before;
  }
  std::string label(int i) {
    return w->findByName("Coins" + std::to_string(i))->get<engine::Text>()->text;
  }

  std::unique_ptr<engine::World> w;
};

TEST_F(CoinsGame, LadderPaysSevenRisingRungsThenNothing) {
  ASSERT_FALSE(w->store().hasKey("counter"));
  EXPECT_EQ(coins().Count, 1);
  const int32_t pays[] = {50, 100, 150, 200, 250, 300, 350};
  for (int rung = 1; rung <= 7; ++rung) {
    SCOPED_TRACE(rung);
    w->log().take();
    EXPECT_EQ(claim(), pays[rung - 1]);
    int32_t next = rung == 7 ? 0 : rung + 1;
    EXPECT_EQ(coins().Count, next);
    EXPECT_EQ(w->store().getInt("counter", -1), next);
    EXPECT_EQ(w->log().take(), std::vector<std::string>{std::to_string(rung)});
  }
  EXPECT_EQ(cash(), 1400);

  // The eighth claim, and any later one, pays nothing and logs nothing.
  EXPECT_EQ(claim(), 0);
  EXPECT_EQ(claim(), 0);
  EXPECT_TRUE(w->log().take().empty());
  EXPECT_EQ(w->store().getInt("counter", -1), 0);
}

TEST_F(CoinsGame, NextClaimAfterLeavingAndComingBackPaysTheNextRung) {
  EXPECT_EQ(claim(), 50);
  EXPECT_EQ(w->store().getInt("counter"), 2);
  reenter();
  EXPECT_EQ(coins().Count, 2);
  EXPECT_EQ(claim(), 100);
  launch();  // a restart of the game
  EXPECT_EQ(coins().Count, 3);
  EXPECT_EQ(claim(), 150);
  EXPECT_EQ(cash(), 300);
}

TEST_F(CoinsGame, ExhaustedLadderStaysExhaustedAfterRestart) {
  for (int i = 0; i < 7; ++i) claim();
  launch();
  EXPECT_EQ(coins().Count, 0);
  EXPECT_EQ(claim(), 0);
  EXPECT_EQ(cash(), 1400);
}

TEST_F(CoinsGame, StoredCounterOutsideTheLadderPaysNothing) {
  for (int32_t stored : {8, -1, 0}) {
    SCOPED_TRACE(stored);
    w->store().setInt("counter", stored);
    reenter();
    EXPECT_EQ(coins().Count, stored);
    EXPECT_EQ(claim(), 0);
    EXPECT_EQ(w->store().getInt("counter", 99), stored);
  }
}

TEST_F(CoinsGame, LabelsFollowTheBalanceEveryFrame) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(label(i), "0") << i;
  claim();
  w->frame();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(label(i), "50") << i;
  w->store().setInt("TotalCash", -20);  // written elsewhere, e.g. by a purchase
  w->frame();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(label(i), "-20") << i;
}

TEST_F(CoinsGame, ClaimNearTheTopOfTheBalanceClampsInsteadOfWrapping) {
  w->store().setInt("TotalCash", INT32_MAX - 10);
  claim();
  EXPECT_EQ(cash(), INT32_MAX);
  EXPECT_EQ(coins().Count, 2);
}

TEST(Get_coins, SceneMustGiveFourLabels) {
  testing_support::SceneWorld sw{{"Menu"}};
  sw.scene("Menu", R"({"objects": [{"name": "CoinReward", "components": [
    {"type": "Get_coins", "totalCoins": ["L"]}]}, {"name": "L", "components": [{"type": "Text"}]}]})");
  EXPECT_THROW(sw.start("Menu"), std::runtime_error);
}

// The coin reward panel of the main menu, as a player meets it.
TEST(Get_coins, MainMenuRewardPanelPaysAndEveryCoinLabelFollows) {
  game::selections::reset();
  auto w = testing_support::startAt("Main");
  ASSERT_TRUE(w);
  auto click = [&](const char* id) { return engine::ui::click(*w, *w->findById(id)); };
  auto text = [&](const char* id) { return w->findById(id)->get<engine::Text>()->text; };
  w->findById("namePanel")->setActive(false);  // a player name has been given
  w->ads().takeCalls();

  ASSERT_EQ(click("rewardButton"), "");
  ASSERT_TRUE(w->findById("coinReward")->activeInHierarchy());
  EXPECT_EQ(w->ads().takeCalls(), std::vector<std::string>{"interstitial"});
  w->frame();
  EXPECT_EQ(text("rewardBalance"), "0");
  // The main panel beneath cannot be pressed while the reward panel is up.
  EXPECT_NE(click("playButton"), "");

  ASSERT_EQ(click("rewardClaim"), "");
  ASSERT_EQ(click("rewardClaim"), "");
  w->frame();
  EXPECT_EQ(w->store().getInt("TotalCash"), 150);
  EXPECT_EQ(w->store().getInt("counter"), 3);
  for (const char* id : {"rewardCoins", "rewardBalance", "coinsMain", "coinsGarage"}) EXPECT_EQ(text(id), "150") << id;

  ASSERT_EQ(click("rewardClose"), "");
  EXPECT_FALSE(w->findById("coinReward")->activeInHierarchy());
  EXPECT_EQ(text("coinsMain"), "150");  // the menu's own balance is not stale after a claim
  EXPECT_EQ(w->log().errorCount(), 0u);
}

}  // namespace
