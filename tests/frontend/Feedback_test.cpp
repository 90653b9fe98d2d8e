// Every press answers, and what goes wrong with the saved game is told on
// screen: the link buttons open the browser (web addresses only) and the
// toast says where to; a save that cannot be written is told at once and
// again when it can, an unreadable save kept aside is told once, naming it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "components/Toast.h"
#include "frontend/FrontEnd.h"
#include "frontend/MianBus.h"
#include "modes/mode2/GamePlayeBusssMOde2.h"
#include "modes/mode3/GamePlay_M3.h"
#include "state/Scenes.h"

using frontend_test::FrontEnd;
using game::Toast;

namespace {

struct Feedback : FrontEnd {
  // What the toast shows, empty when it is hidden.
  std::string toast() { return active("toastBox") ? text("toastWords") : ""; }
};

}  // namespace

TEST(Feedback, LinkButtonsOpenTheBrowserAndSaySoForAWhile) {
  Feedback p;
  p.launchMenu();
  p.frames(2);
  EXPECT_EQ(p.toast(), "");
  EXPECT_EQ(p.click("mainBtn3"), "");  // MORE GAMES
  p.frames(1);
  EXPECT_EQ(p.w().app().lastUrl(), "https://studio.example/games");
  EXPECT_EQ(p.toast(), "Opening studio.example in your browser.");
  EXPECT_EQ(p.click("mainBtn2"), "");  // RATE US
  p.frames(1);
  EXPECT_EQ(p.toast(), "Opening play.google.com in your browser.");
  // It goes on the screen's own clock: a stopped game does not keep it up.
  p.w().setTimeScale(0);
  p.seconds(Toast::kShowSeconds);
  EXPECT_EQ(p.toast(), "");
}

// What the system's browser is handed: web addresses only, each as it is,
// and a browser that cannot be started is told rather than taken as opened.
TEST(Feedback, TheBrowserIsHandedWebAddressesOnlyAndOneThatFailsIsTold) {
  Feedback p;
  p.launchMenu();
  p.frames(2);
  std::vector<std::string> handed;
  std::string answer;  // what the launcher answers: empty, it opened
  p.w().app().launcher = [&](const std::string& url) {
    handed.push_back(url);
    return answer;
  };
  auto& menu = p.find<game::MianBus>();
  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "market://details?id=x", "ftp://a.example/",
                              "https://a b.example/", "\"https://a.example/\"; rm -rf ~", ""}) {
    EXPECT_TRUE(p.call(menu, "Open_Link", std::string(refused)));
    p.frames(1);
    EXPECT_EQ(p.toast(), "That link cannot be opened.") << refused;
  }
  EXPECT_TRUE(handed.empty());
  const std::string page = "https://studio.example/games?from=menu&x=1";
  EXPECT_TRUE(p.call(menu, "Open_Link", page));
  EXPECT_TRUE(p.call(menu, "Open_Link", std::string("HTTP://studio.example/")));
  EXPECT_EQ(handed, (std::vector<std::string>{page, "HTTP://studio.example/"}));

  answer = "xdg-open reported error or failed to launch: 3";
  p.w().log().take();
  EXPECT_EQ(p.click("mainBtn2"), "");  // RATE US
  p.frames(1);
  EXPECT_EQ(p.toast(), "Your browser could not be opened.");
  bool said = false;
  for (const std::string& line : p.w().log().take()) said |= line.find(answer) != std::string::npos;
  EXPECT_TRUE(said) << "the log gives what the system answered";
}

// Another program holding the file is how a commit is made to fail here;
// the browser build has no file locks to hold (one tab plays at a time).
#ifndef __EMSCRIPTEN__
TEST(Feedback, ASaveThatCannotBeWrittenIsToldAtOnceAndAgainWhenItCan) {
  Feedback p;
  p.launchMenu();
  p.frames(2);
  // Another program holds the file: the game's commits fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((p.dir / "store.db").string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  p.w().log().take();
  p.store().setInt("TotalCash", 500);
  p.frames(2);
  EXPECT_EQ(p.store().health(), engine::Store::Health::Unwritable);
  EXPECT_EQ(p.toast(), Toast::saveProblem(engine::Store::Health::Unwritable));
  // Told once, not at every failed commit.
  p.store().setInt("TotalCash", 600);
  p.frames(10);
  int told = 0;
  for (const std::string& line : p.w().log().take()) told += line.rfind("toast: ", 0) == 0;
  EXPECT_EQ(told, 1);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  p.frames(2);
  EXPECT_EQ(p.store().health(), engine::Store::Health::Ok);
  EXPECT_EQ(p.toast(), Toast::saveProblem(engine::Store::Health::Ok));
}
#endif

TEST(Feedback, AnUnreadableSaveKeptAsideIsToldOnceNamingItsFile) {
  Feedback p;
  std::ofstream(p.dir / "store.db") << "this is not a saved game";
  p.launch("Main");
  p.frames(2);
  const std::string said = p.toast();
  EXPECT_EQ(said.rfind("Your old save could not be read. It was kept as store.db.unreadable-", 0), 0u) << said;
  EXPECT_NE(said.find(p.store().keptAside().filename().string()), std::string::npos) << said;
  // A scene later the message has run its time and is not told again.
  p.seconds(Toast::kShowSeconds + 0.5);
  p.w().loadScene("Main");
  p.frames(3);
  EXPECT_EQ(p.toast(), "");
}

// The levels' video buttons: what the video gave (no bonus, in the levels),
// that no video came, or that the button has none behind it.
TEST(Feedback, TheVideoButtonsSayWhatTheVideoGaveOrThatNoneCame) {
  struct Case {
    const char* scene;
    engine::Component* (*controller)(const engine::World&);
    bool adverts;  // the ad network has adverts to show
    const char* told;
  };
  auto mode2 = [](const engine::World& w) -> engine::Component* { return w.findFirst<game::GamePlayeBusssMOde2>(); };
  auto mode3 = [](const engine::World& w) -> engine::Component* { return w.findFirst<game::GamePlay_M3>(); };
  const Case cases[] = {{game::scenes::kMode2, mode2, true, game::kNoBonusVideo},
                        {game::scenes::kMode3, mode3, true, game::kVideoWatched},
                        {game::scenes::kMode3, mode3, false, game::kNoVideo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.adverts ? " with adverts" : " without adverts"));
    game::selections::reset();
    std::string error;
    auto w = game::launch({.memoryStore = true, .scene = c.scene, .adsNetwork = c.adverts}, error);
    ASSERT_TRUE(w) << error;
    testing_support::runSeconds(*w, 5);  // the adverts loaded, where there are any
    engine::Component* controller = c.controller(*w);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(w->callOperation(*controller, "Reward_Video_Main", {}));
    w->frame();
    engine::Object* words = w->findById("toastWords");
    ASSERT_TRUE(words);
    EXPECT_TRUE(w->findById("toastBox")->activeInHierarchy());
    EXPECT_EQ(words->need<engine::Text>().text, c.told);
  }
}
