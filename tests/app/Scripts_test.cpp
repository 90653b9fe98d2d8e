// Console transcripts: every tests/scripts/*.txt runs through
// `busgame --headless --script` with a fresh temporary store, and each
// command's answer must match the line written under it.
//
// A transcript:
//   # comment (blank lines and comments are skipped)
//   #! --content {scripts}/fixtures/console --ads none
//   > get GamePlayeBusss.Panels
//   ok 4
//   > call GamePlayeBusss.Nothing
//   error GamePlayeBusss has no operation
//
// "#!" lines (before the first command) give busgame more options;
// {scripts} stands for the tests/scripts folder. With --console among them
// the commands go to standard input and the console goes on after errors;
// otherwise the run stops at the first error, so an expected error may only
// be the last answer (the run then exits 1). Expected answers: `ok ~` is any
// ok; a line starting with `error` matches an error that starts with it;
// anything else must match exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Console.h"
#include "support/Process.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

const fs::path kScripts = fs::path(BUSGAME_TEST_DIR) / "scripts";

struct RunResult {
  int status = -1;  // exit status, or -1 when killed / not started
  std::string out, err;
};

// Runs busgame with `args`, standard input from `stdinFile` (or nothing).
RunResult runBusgame(const std::vector<std::string>& args, const TempDir& dir, const fs::path& stdinFile = {}) {
  RunResult r;
  const fs::path errFile = dir / "stderr.txt";
  std::vector<std::string> full{BUSGAME_BINARY};
  full.insert(full.end(), args.begin(), args.end());
  testing_support::ProcessOptions o;
  o.input = stdinFile;
  o.errors = errFile;
  testing_support::Process game(full, o);
  if (!game.problem().empty()) {
    r.err = game.problem();
    return r;
  }
  // A hung run must not hang the test: it is ended after a generous limit.
  r.status = game.wait(std::chrono::minutes(5));
  r.out = game.output();
  if (game.timedOut()) r.err = "busgame did not finish within 5 minutes and was killed\n";
  r.err += readFile(errFile);
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Step {
  int line = 0;
  std::string command, expected;
};

struct Transcript {
  std::vector<std::string> args;
  std::vector<Step> steps;
  bool console = false;
};

// Reads a transcript; false with `error` naming the line on a malformed one.
bool parseTranscript(const fs::path& file, Transcript& t, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  const std::string name = file.filename().string();
  bool waiting = false;
  int n = 0;
  for (std::string l; std::getline(in, l);) {
    ++n;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    auto where = [&] { return name + ":" + std::to_string(n) + ": "; };
    size_t first = l.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (l.rfind("#!", 0) == 0) {
      if (!t.steps.empty()) {
        error = where() + "options (#!) go before the first command";
        return false;
      }
      std::string opts = l.substr(2);
      for (size_t p; (p = opts.find("{scripts}")) != std::string::npos;) opts.replace(p, 9, kScripts.string());
      std::vector<std::string> words;
      if (!game::splitWords(opts, words, error)) {
        error = where() + error;
        return false;
      }
      for (auto& w : words) {
        if (w == "--console") t.console = true;
        else if (w == "--script" || w == "--store" || w == "--headless") {
          error = where() + w + " is set by the runner";
          return false;
        } else t.args.push_back(w);
      }
      continue;
    }
    if (l[first] == '#') continue;
    if (l.rfind("> ", 0) == 0) {
      if (waiting) {
        error = where() + "the command before this one has no expected answer";
        return false;
      }
      t.steps.push_back({n, l.substr(2), {}});
      waiting = true;
      continue;
    }
    if (!waiting) {
      error = where() + "an answer without a command before it: " + l;
      return false;
    }
    if (l != "ok" && l.rfind("ok ", 0) != 0 && l.rfind("error", 0) != 0) {
      error = where() + "an expected answer starts with ok or error: " + l;
      return false;
    }
    t.steps.back().expected = l;
    waiting = false;
  }
  if (waiting) {
    error = name + ":" + std::to_string(t.steps.back().line) + ": the last command has no expected answer";
    return false;
  }
  if (t.steps.empty()) {
    error = name + ": no commands";
    return false;
  }
  if (!t.console)
    for (size_t i = 0; i + 1 < t.steps.size(); ++i)
      if (t.steps[i].expected.rfind("error", 0) == 0) {
        error = name + ":" + std::to_string(t.steps[i].line) +
                ": a script stops at its first error, so only the last answer may be one (or use #! --console)";
        return false;
      }
  return true;
}

bool matches(const std::string& expected, const std::string& got) {
  if (expected == "ok ~") return got == "ok" || got.rfind("ok ", 0) == 0;
  if (expected.rfind("error", 0) == 0) return got.rfind(expected, 0) == 0;
  return got == expected;
}

std::string tail(const std::string& text, size_t maxLines = 15) {
  auto ls = lines(text);
  std::string out;
  for (size_t i = ls.size() > maxLines ? ls.size() - maxLines : 0; i < ls.size(); ++i) out += "    " + ls[i] + "\n";
  return out;
}

std::vector<std::string> transcriptNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(kScripts, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Scripts : public ::testing::TestWithParam<std::string> {};

TEST_P(Scripts, AnswersMatchTheTranscript) {
  const fs::path file = kScripts / GetParam();
  Transcript t;
  std::string error;
  ASSERT_TRUE(parseTranscript(file, t, error)) << error;

  TempDir dir;
  fs::path commands = dir / "commands.txt";
  {
    std::ofstream c(commands);
    for (auto& s : t.steps) c << s.command << "\n";
  }
  std::vector<std::string> args{"--headless", "--store", (dir / "store.db").string()};
  if (t.console) args.push_back("--console");
  else {
    args.push_back("--script");
    args.push_back(commands.string());
  }
  args.insert(args.end(), t.args.begin(), t.args.end());
  RunResult r = runBusgame(args, dir, t.console ? commands : fs::path());

  auto got = lines(r.out);
  const std::string where = "tests/scripts/" + GetParam();
  std::ostringstream report;
  size_t failures = 0;
  for (size_t i = 0; i < t.steps.size(); ++i) {
    const Step& s = t.steps[i];
    if (i >= got.size()) {
      report << where << ":" << s.line << ": > " << s.command << "\n  expected: " << s.expected
             << "\n  got:      nothing (busgame exited with status " << r.status << " after " << got.size()
             << " answers)\n";
      ++failures;
      break;
    }
    if (!matches(s.expected, got[i])) {
      report << where << ":" << s.line << ": > " << s.command << "\n  expected: " << s.expected
             << "\n  got:      " << got[i] << "\n";
      if (++failures >= 10) break;
    }
  }
  if (got.size() > t.steps.size())
    report << where << ": busgame answered " << got.size() << " lines for " << t.steps.size() << " commands; the first extra: "
           << got[t.steps.size()] << "\n", ++failures;
  bool lastIsError = t.steps.back().expected.rfind("error", 0) == 0;
  int wantStatus = !t.console && lastIsError ? 1 : 0;
  if (failures == 0 && r.status != wantStatus)
    report << where << ": busgame exited with status " << r.status << ", expected " << wantStatus << "\n",
        ++failures;
  if (failures > 0)
    ADD_FAILURE() << report.str()
                  << (r.err.empty() ? "" : "  busgame's standard error:\n" + tail(r.err));
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Scripts, ::testing::ValuesIn(transcriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param.substr(0, info.param.size() - 4);
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scripts);

// The executable itself: exit statuses, the store kept across runs.
class Busgame : public ::testing::Test {
 protected:
  std::vector<std::string> base() {
    return {"--headless", "--store", (dir / "store.db").string(), "--content",
            (kScripts / "fixtures" / "console").string()};
  }
  RunResult script(const std::string& commands, std::vector<std::string> extra = {}) {
    fs::path f = dir / "s.txt";
    std::ofstream(f) << commands;
    auto args = base();
    args.push_back("--script");
    args.push_back(f.string());
    args.insert(args.end(), extra.begin(), extra.end());
    return runBusgame(args, dir);
  }
  TempDir dir;
};

TEST_F(Busgame, ScriptStopsAtTheFirstErrorAndTheStoreOutlivesTheRun) {
  RunResult r = script("setpref int Coins 7\nget Nope.x\nsetpref int Coins 8\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "ok\nerror no class named 'Nope'\n");
  // The end of a script commits: a later run reads what this one wrote.
  r = script("pref Coins\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ok int 7\n");
}

TEST_F(Busgame, ConsoleGoesOnAfterErrorsAndQuitEndsIt) {
  fs::path in = dir / "in.txt";
  std::ofstream(in) << "bogus\n# nothing\n\nscene\nquit\nscene\n";
  auto args = base();
  args.push_back("--console");
  RunResult r = runBusgame(args, dir, in);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "error unknown command 'bogus'\nok Consent 0\nok\n");
}

TEST_F(Busgame, StartsAtAnotherSceneAfterTheLaunchScene) {
  RunResult r = script("scene\nmusic\n", {"--scene", "Splash", "--fps", "30"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The launch scene's sound manager came along.
  EXPECT_EQ(r.out, "ok Splash 1\nok clip=none playing=false volume=0.8 enabled=true\n");
}

// The terminal is quiet unless the log is asked for: the avatar chooser
// writes a line to the game's log every frame it is open, which reaches
// standard error only with --log (or BUSGAME_LOG=1); a warning (here: the
// store that was not a store, set aside) reaches it either way.
TEST_F(Busgame, PrintsTheLogOnlyWhenAskedButAlwaysItsWarnings) {
  const std::string everyFrame = "Testinf Profiler";
  fs::path commands = dir / "chooser.txt";
  std::ofstream(commands) << "call MianBus.Avtr_panel_tru\nwait 0.5\n";
  for (bool wholeLog : {false, true}) {
    fs::path store = dir / ("quiet" + std::to_string(wholeLog) + ".db");
    std::ofstream(store) << "not a store";
    std::vector<std::string> args{"--headless", "--store", store.string(), "--scene", "Main", "--script", commands.string()};
    if (wholeLog) args.push_back("--log");
    RunResult r = runBusgame(args, dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find(everyFrame) != std::string::npos, wholeLog) << (wholeLog ? "--log" : "no option") << ":\n"
                                                                     << tail(r.err);
    EXPECT_NE(r.err.find("warning: store: "), std::string::npos) << r.err;
  }
}

TEST_F(Busgame, BadOptionsExitWithStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--fps", "zero"}, {"--scene", "Nowhere"}, {"--ads", "some"}, {"--script", (dir / "missing.txt").string()},
      {"--content", (dir / "no-such-folder").string()}, {"--what"},
  };
  for (auto& extra : bad) {
    auto args = base();
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = runBusgame(args, dir);
    EXPECT_EQ(r.status, 2) << extra[0] << "\n" << r.err;
    EXPECT_NE(r.err.find("busgame: "), std::string::npos) << extra[0];
  }
  RunResult help = runBusgame({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--quit-after"), std::string::npos);
}

// A folder given as the script reads as nothing: refused, never a pass.
TEST_F(Busgame, AScriptThatIsAFolderIsRefused) {
  auto args = base();
  args.insert(args.end(), {"--script", dir.path().string()});
  RunResult r = runBusgame(args, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("busgame: --script: " + dir.path().string() + " is a folder"), std::string::npos) << r.err;
}

// A scene the game is started at that is not a scene stops the start with a
// message naming its file, as it does when a scene loads it.
TEST_F(Busgame, StartingAtASceneThatCannotLoadSaysWhichFileAndWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"6", "Splash.json: a scene must be a JSON object, found a number"},
      {"null", "Splash.json: a scene must be a JSON object, found null"},
      {R"({"name": ["Splash"], "objects": []})", "Splash.json: the scene's name must be a string"},
  };
  const fs::path content = dir / "content";
  fs::copy(kScripts / "fixtures" / "console", content, fs::copy_options::recursive);
  for (auto& [scene, why] : cases) {
    SCOPED_TRACE(scene);
    std::ofstream(content / "scenes" / "Splash.json") << scene;
    RunResult r = runBusgame({"--headless", "--store", (dir / "store.db").string(), "--content", content.string(),
                              "--scene", "Splash", "--quit-after", "1"},
                             dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("busgame: the game cannot start: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
  }
}

TEST_F(Busgame, SoakPlaysLevelsAndSaysHowItWent) {
  RunResult r = runBusgame({"--soak", "2"}, dir);
  EXPECT_EQ(r.out.rfind("completed 1 0 in ", 0), 0u) << r.out << r.err;
  EXPECT_NE(r.out.find("\nsoak played="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" log_errors=0 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" deadlocks=0 "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("deadlock:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" recoveries=0 "), std::string::npos) << r.out;  // the autopilot keeps to its routes
  EXPECT_EQ(r.out.find("not completed"), std::string::npos) << r.out;
  const bool grew = r.out.find("memory_grew") != std::string::npos;
#if defined(__SANITIZE_ADDRESS__)
  // Freed memory waits in the address sanitizer's quarantine, so resident
  // memory grows by design in this build; only the status must agree.
#else
  EXPECT_FALSE(grew) << r.out;
#endif
  EXPECT_EQ(r.status, grew ? 1 : 0) << r.out << r.err;
}

TEST_F(Busgame, AutopilotDrivesTheStartedLevelToItsEnd) {
  const std::string store = (dir / "auto.db").string();
  RunResult r = runBusgame({"--headless", "--autopilot", "--scene", "Mode1", "--quit-after", "240", "--store", store}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  fs::path f = dir / "check.txt";
  std::ofstream(f) << "pref UnlockLevel0\npref TotalCash\n";
  r = runBusgame({"--headless", "--script", f.string(), "--store", store}, dir);
  EXPECT_EQ(r.out, "ok int 1\nok int 500\n") << r.err;
}

TEST_F(Busgame, HeadlessRunEndsAfterQuitAfter) {
  auto args = base();
  args.insert(args.end(), {"--quit-after", "0.5"});
  RunResult r = runBusgame(args, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "store.db"));
}

}  // namespace
