// Every press answers, and what goes wrong with the saved game is told on
// screen: the link buttons open the browser (web addresses only) and the
// toast says where to; a save that cannot be written is told at once and
// again when it can, an unreadable save kept aside is told once, naming it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "components/Toast.h"
#include "frontend/FrontEnd.h"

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
