// Two games on one save: each a busgame process driven through its console
// (commands on its standard input, one answer line each on its output).
// The first game holds the save; the second says the game is already
// running, shows the saved progress and saves nothing while the first runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/store/Store.h"
#include "support/TestWorld.h"

extern char** environ;

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

class Game {
 public:
  Game(const fs::path& store, const fs::path& errFile) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args{BUSGAME_BINARY, "--headless", "--console", "--store", store.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    err_ = errFile;
  }
  ~Game() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The answer to one command; a game that does not answer within a
  // generous limit answers "(no answer)".
  std::string ask(const std::string& command) {
    const std::string line = command + "\n";
    if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "(cannot write)";
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{from_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return "(no answer)";
      char ch;
      if (read(from_, &ch, 1) != 1) return "(no answer)";
      if (ch == '\n') return answer;
      answer += ch;
    }
  }

  // Ends the console (the store is committed) and gives the exit status.
  int quit() {
    close(to_);
    to_ = -1;
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string errors() const {
    std::ifstream in(err_);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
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
    for (const char* cls : {"GamePlayeBusss", "PlayerBusSim", "LevelSelectionBusSimu"})
      if (!engine::Registry::instance().find(cls)) GTEST_SKIP() << "needs class " << cls << ", which this build leaves out";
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
