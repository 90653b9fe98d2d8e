// Two games on one save: each a busgame process driven through its console
// (commands on its standard input, one answer line each on its output).
// The first game holds the save; the second says the game is already
// running, shows the saved progress and saves nothing while the first runs.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "engine/store/Store.h"
#include "support/Process.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

class Game {
 public:
  Game(const fs::path& store, const fs::path& errFile)
      : process_({BUSGAME_BINARY, "--headless", "--console", "--store", store.string()}, options(errFile)),
        err_(errFile) {}

  // The answer to one command; a game that does not answer within a
  // generous limit answers "(no answer)".
  std::string ask(const std::string& command) {
    if (!process_.send(command + "\n")) return "(cannot write)";
    return process_.lineWith("", std::chrono::minutes(2)).value_or("(no answer)");
  }

  // Ends the console (the store is committed) and gives the exit status.
  int quit() {
    process_.closeInput();
    return process_.wait(std::chrono::minutes(2));
  }

  std::string errors() const { return testing_support::readFile(err_); }

 private:
  // Commands on its standard input; its errors in a file of their own.
  static testing_support::ProcessOptions options(const fs::path& errFile) {
    testing_support::ProcessOptions o;
    o.sendInput = true;
    o.errors = errFile;
    return o;
  }

  testing_support::Process process_;
  fs::path err_;
};

// Mode 1, level 0 driven to its finish, which pays 500 coins.
void completeLevel(Game& g) {
  for (const char* c : {"load Mode1", "wait 3.1", "touch GamePlayeBusss.Playerbus[0] #Finish", "wait 15.1"})
    ASSERT_EQ(g.ask(c), "ok") << c << "\n" << g.errors();
}

class SharedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    oldPipe_ = std::signal(SIGPIPE, SIG_IGN);  // a game that died answers "(cannot write)" instead
    engine::Store s(store);
    s.setInt("TotalCash", 1821);
  }
  void TearDown() override { std::signal(SIGPIPE, oldPipe_); }
  int32_t savedCash() {
    engine::Store s(store);
    return s.getInt("TotalCash");
  }

  TempDir dir;
  fs::path store = dir / "store.db";
  void (*oldPipe_)(int) = SIG_DFL;
};

TEST_F(SharedSave, SecondGameSaysItIsRunningAndItsLevelCountsOnceTheFirstEnds) {
  Game first(store, dir / "first.txt");
  ASSERT_EQ(first.ask("pref TotalCash"), "ok int 1821") << first.errors();
  Game second(store, dir / "second.txt");
  EXPECT_EQ(second.ask("pref TotalCash"), "ok int 1821") << "the saved progress shows\n" << second.errors();
  const std::string log = second.ask("log");
  EXPECT_NE(log.find("warning: The game is already running"), std::string::npos) << log;
  EXPECT_NE(second.errors().find("already running"), std::string::npos) << second.errors();

  completeLevel(first);
  completeLevel(second);
  EXPECT_EQ(first.ask("pref TotalCash"), "ok int 2321");
  EXPECT_EQ(second.ask("pref TotalCash"), "ok int 2321");
  EXPECT_EQ(first.quit(), 0) << first.errors();
  EXPECT_EQ(savedCash(), 2321);

  // With the first game gone, the second game's next commit adds its level
  // onto what the first one saved.
  EXPECT_EQ(second.ask("frames 1"), "ok");
  EXPECT_EQ(second.ask("pref TotalCash"), "ok int 2821");
  EXPECT_EQ(second.quit(), 0) << second.errors();
  EXPECT_EQ(savedCash(), 2821);
}

TEST_F(SharedSave, SecondGameThatEndsFirstSavesNothingAndSaysSo) {
  Game first(store, dir / "first.txt");
  ASSERT_EQ(first.ask("pref TotalCash"), "ok int 1821") << first.errors();
  {
    Game second(store, dir / "second.txt");
    completeLevel(second);
    EXPECT_EQ(second.ask("pref TotalCash"), "ok int 2321");
    EXPECT_EQ(second.quit(), 1) << "a game that could not save says so in its status";
    EXPECT_NE(second.errors().find("could not be saved"), std::string::npos) << second.errors();
  }
  {
    engine::Store look(store);
    EXPECT_EQ(look.health(), engine::Store::Health::InUseElsewhere);
    EXPECT_EQ(look.getInt("TotalCash"), 1821) << "the second game wrote nothing";
  }
  completeLevel(first);
  EXPECT_EQ(first.quit(), 0) << first.errors();
  EXPECT_EQ(savedCash(), 2321);
}

}  // namespace
