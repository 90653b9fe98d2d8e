// The command line: what each option sets, the exact words a player sees
// for a command line the game refuses (main prints them after "busgame: "
// and exits with status 2), and the environment settings beside it.
#include <gtest/gtest.h>

#include <map>

#include "app/Options.h"

namespace {

using Args = std::vector<std::string>;

// Successful parses only. Wherever fields are read after a parse, the parse is checked with
// ASSERT_TRUE, because values from a refused command line would say nothing. A fresh Options goes
// into each parse, so a setting from one case cannot leak into the next; only the error text is
// shared.
TEST(Options, ParsesTheCommandLine) {
  game::Options o;
  std::string error;
  // Both spellings of a value are mixed here: "--script s.txt" takes the next argument,
  // "--store=/tmp/s.db" carries its own. A switch such as --fullscreen must not swallow what
  // follows it, or --quit-after would be lost and 2.5 left as a stray argument.
  ASSERT_TRUE(game::parseOptions({"--script", "s.txt", "--store=/tmp/s.db", "--fps", "30", "--content", "c",
                                  "--scene", "Mode1", "--ads", "none", "--size", "800x600", "--fullscreen",
                                  "--quit-after", "2.5"},
                                 o, error))
      << error;
  // No --headless was given: --script alone has to turn it on.
  EXPECT_TRUE(o.headless);  // the console never opens a window
  EXPECT_TRUE(o.consoleMode());
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.store, "/tmp/s.db");
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.content, "c");
  EXPECT_EQ(o.scene, "Mode1");
  EXPECT_FALSE(o.adsReady);
  // The one argument "800x600" fills two fields, 800 before the x and 600 after it.
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.fullscreen);
  // 2.5 has an exact binary form, so comparing for equality is sound here; a value like 0.1 would
  // depend on how it is parsed and stored.
  EXPECT_EQ(o.quitAfter, 2.5);

  // Both ends of the accepted range are themselves valid. The refusals below cover the outside
  // with 0, 0.5 and 20000, so changing the limits means changing both tests.
  for (const char* fps : {"1", "10000"}) {
    game::Options f;
    EXPECT_TRUE(game::parseOptions({"--fps", fps}, f, error)) << error;
  }

  // An empty command line is valid, and what is left in the Options afterwards is the set of
  // defaults. A changed default frame rate, window size or ads setting fails here.
  game::Options d;
  ASSERT_TRUE(game::parseOptions({}, d, error));
  EXPECT_FALSE(d.headless);
  EXPECT_FALSE(d.consoleMode());
  EXPECT_EQ(d.fps, 60);
  EXPECT_TRUE(d.adsReady);
  EXPECT_EQ(d.width, 1280);
  EXPECT_EQ(d.height, 720);

  // A screenshot needs the window, so this combination must leave headless off; --scene and
  // --stats go along with it.
  game::Options win;
  ASSERT_TRUE(game::parseOptions({"--scene", "Main", "--screenshot", "main.png", "--stats"}, win, error)) << error;
  EXPECT_EQ(win.screenshot, "main.png");
  EXPECT_TRUE(win.stats);
  EXPECT_FALSE(win.headless);

  // --console gives the same two results as --script above, without a script file. Here
  // --ads=ready spells out the default, so the parser must accept that word as well as none.
  game::Options console;
  ASSERT_TRUE(game::parseOptions({"--console", "--ads=ready"}, console, error)) << error;
  EXPECT_TRUE(console.headless);
  EXPECT_TRUE(console.consoleMode());
  EXPECT_TRUE(console.adsReady);

  game::Options soak;
  ASSERT_TRUE(game::parseOptions({"--soak", "30"}, soak, error)) << error;
  EXPECT_EQ(soak.soakMinutes, 30);
  EXPECT_TRUE(soak.headless);  // the soak never opens a window

  game::Options driven;
  ASSERT_TRUE(game::parseOptions({"--autopilot", "--scene", "Mode2"}, driven, error)) << error;
  EXPECT_TRUE(driven.autopilot);
  EXPECT_FALSE(driven.headless);  // it drives in the window too

  // A value is the next argument whatever it looks like, and everything
  // after the first '='.
  game::Options odd;
  ASSERT_TRUE(game::parseOptions({"--scene", "--headless", "--store=a=b"}, odd, error)) << error;
  EXPECT_EQ(odd.scene, "--headless");
  // "--headless" was used up as the scene's name, so it must not also act as the switch.
  EXPECT_FALSE(odd.headless);
  EXPECT_EQ(odd.store, "a=b");

  // Asking for help is a successful parse that sets a flag, so the caller has to look at help
  // itself; the return value does not tell it apart from an ordinary start.
  for (const char* help : {"--help", "-h"}) {
    game::Options h;
    ASSERT_TRUE(game::parseOptions({help}, h, error)) << error;
    EXPECT_TRUE(h.help) << help;
  }
}

TEST(Options, RefusedCommandLinesSayWhatIsWrong) {
  // The ending shared by the --autopilot refusals below, kept once so that those rows stay in
  // step.
  const std::string console = "(it cannot be used with --console, --script or --soak)";
  // Each row is a command line and the complete message it must give. Where a row breaks several
  // rules, it also fixes which is reported: with --autopilot, --soak, --console and --script
  // together, the clash of --console and --script comes first.
  const struct {
    Args args;
    std::string error;
  } cases[] = {
      // Not options at all.
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"-h=1"}, "unknown option -h=1"},
      {{"-"}, "unknown option -"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--headless", "stray", "--bogus"}, "unexpected argument 'stray'"},
      // Values missing, given to a switch, empty or out of range.
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--stats=1"}, "--stats takes no value"},
      {{"--autopilot=yes"}, "--autopilot takes no value"},
      {{"--fps"}, "--fps needs a number"},
      {{"--fps", "0"}, "--fps must be a number of frames per second from 1 to 10000 (got '0')"},
      {{"--fps=fast"}, "--fps must be a number of frames per second from 1 to 10000 (got 'fast')"},
      {{"--fps", "0.5"}, "--fps must be a number of frames per second from 1 to 10000 (got '0.5')"},
      {{"--fps", "1e-300"}, "--fps must be a number of frames per second from 1 to 10000 (got '1e-300')"},
      {{"--fps", "20000"}, "--fps must be a number of frames per second from 1 to 10000 (got '20000')"},
      {{"--fps", "nan"}, "--fps must be a number of frames per second from 1 to 10000 (got 'nan')"},
      {{"--fps="}, "--fps must be a number of frames per second from 1 to 10000 (got '')"},
      {{"--ads"}, "--ads needs ready or none"},
      {{"--ads", "maybe"}, "--ads must be ready or none (got 'maybe')"},
      {{"--size"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "800"}, "--size must be WIDTHxHEIGHT in pixels, 64 to 16384 each, like 1280x720 (got '800')"},
      {{"--size", "0x600"}, "--size must be WIDTHxHEIGHT in pixels, 64 to 16384 each, like 1280x720 (got '0x600')"},
      {{"--size", "64x16385"}, "--size must be WIDTHxHEIGHT in pixels, 64 to 16384 each, like 1280x720 (got '64x16385')"},
      {{"--quit-after"}, "--quit-after needs a number of seconds"},
      {{"--quit-after", "-1"}, "--quit-after must be a number of seconds above 0 (got '-1')"},
      {{"--quit-after", "inf"}, "--quit-after must be a number of seconds above 0 (got 'inf')"},
      {{"--soak"}, "--soak needs a number of minutes"},
      {{"--soak", "0"}, "--soak must be a number of minutes of game time above 0 (got '0')"},
      {{"--soak", "long"}, "--soak must be a number of minutes of game time above 0 (got 'long')"},
      {{"--soak", "100001"}, "--soak must be a number of minutes of game time above 0 (got '100001')"},
      {{"--script"}, "--script needs a file"},
      {{"--script="}, "--script needs a file"},
      {{"--store"}, "--store needs a file path"},
      {{"--store", ""}, "--store needs a file path"},
      {{"--content", ""}, "--content needs a folder"},
      {{"--scene="}, "--scene needs a scene name"},
      {{"--screenshot"}, "--screenshot needs a PNG file"},
      {{"--screenshot", ""}, "--screenshot needs a PNG file"},
      // The first bad argument is the one named.
      {{"--fps", "x", "--bogus"}, "--fps must be a number of frames per second from 1 to 10000 (got 'x')"},
      {{"--bogus", "--fps"}, "unknown option --bogus"},
      {{"--bogus", "--console", "--script", "f"}, "unknown option --bogus"},
      // Modes that cannot go together, the first rule broken named.
      {{"--console", "--script", "f"}, "--console and --script cannot be used together"},
      {{"--script", "f", "--console"}, "--console and --script cannot be used together"},
      {{"--autopilot", "--console"}, "--autopilot drives the game as it runs " + console},
      {{"--script", "f", "--autopilot"}, "--autopilot drives the game as it runs " + console},
      {{"--autopilot", "--soak", "5"}, "--autopilot drives the game as it runs " + console},
      {{"--autopilot", "--soak", "5", "--console", "--script", "f"}, "--console and --script cannot be used together"},
      {{"--soak", "5", "--scene", "Mode1"},
       "--soak plays every level itself (it cannot be used with --console, --script or --scene)"},
      {{"--soak", "5", "--console"},
       "--soak plays every level itself (it cannot be used with --console, --script or --scene)"},
      {{"--autopilot", "--soak", "5", "--scene", "Mode1"}, "--autopilot drives the game as it runs " + console},
      {{"--headless", "--screenshot", "x.png"},
       "--screenshot needs the window (it cannot be used with --headless, --console, --script or --soak)"},
      {{"--screenshot", "x.png", "--console"},
       "--screenshot needs the window (it cannot be used with --headless, --console, --script or --soak)"},
      {{"--screenshot", "x.png", "--soak", "1"},
       "--screenshot needs the window (it cannot be used with --headless, --console, --script or --soak)"},
      {{"--screenshot", "x.png", "--soak", "1", "--scene", "Main"},
       "--soak plays every level itself (it cannot be used with --console, --script or --scene)"},
      {{"--screenshot", "x.png", "--autopilot", "--console"}, "--autopilot drives the game as it runs " + console},
  };
  // Options and error are made anew for each row, so a message left by an earlier row cannot
  // satisfy a later one.
  for (const auto& c : cases) {
    game::Options o;
    std::string error;
    std::string line;
    // The arguments joined by spaces label a failure. An empty argument shows only as a trailing
    // space, so {"--store", ""} reads " --store ".
    for (const auto& a : c.args) line += " " + a;
    // EXPECT, not ASSERT: a row that fails does not hide the rows after it.
    EXPECT_FALSE(game::parseOptions(c.args, o, error)) << line;
    EXPECT_EQ(error, c.error) << line;
  }
}

// The order matters: parseOptions fills the Options first, then readEnvironment adds to the same
// object without replacing what the command line chose. With --screenshot b.png and
// BUSGAME_SCREENSHOT=a.png the result stays b.png, yet a frame of 7 from the environment still
// joins b.png.
TEST(Options, EnvironmentSettingsGoUnderTheCommandLine) {
  using Env = std::map<std::string, std::string>;
  // A row holds the arguments and the variables, then the expected results in the order of the
  // fields. A frame of -1 is what remains when no frame takes effect.
  const struct {
    Args args;
    Env env;
    std::string screenshot;
    long frame;
    bool stats, mute, profile, traceInput;
  } cases[] = {
      {{}, {}, "", -1, false, false, false, false},
      {{}, {{"BUSGAME_SCREENSHOT", "a.png"}, {"BUSGAME_SCREENSHOT_FRAME", "40"}}, "a.png", 40, false, false, false, false},
      {{"--screenshot", "b.png"}, {{"BUSGAME_SCREENSHOT", "a.png"}}, "b.png", -1, false, false, false, false},
      {{"--screenshot", "b.png"}, {{"BUSGAME_SCREENSHOT_FRAME", "7"}}, "b.png", 7, false, false, false, false},
      // A frame alone saves nothing.
      {{}, {{"BUSGAME_SCREENSHOT_FRAME", "40"}}, "", -1, false, false, false, false},
      // Set but empty is not set.
      {{}, {{"BUSGAME_SCREENSHOT", ""}, {"BUSGAME_STATS", ""}, {"BUSGAME_MUTE", ""}}, "", -1, false, false, false, false},
      {{}, {{"BUSGAME_STATS", "1"}, {"BUSGAME_MUTE", "1"}, {"BUSGAME_PROFILE", "1"}, {"BUSGAME_TRACE_INPUT", "1"}},
       "", -1, true, true, true, true},
      {{"--stats"}, {}, "", -1, true, false, false, false},
  };
  for (const auto& c : cases) {
    game::Options o;
    std::string error;
    // A refused command line here ends the whole test, unlike in the table above, since there
    // would be no valid Options for the environment to add to.
    ASSERT_TRUE(game::parseOptions(c.args, o, error)) << error;
    // The lookup is passed in as a function, so the rows supply their own variables and the
    // process's real environment is neither read by this lookup nor changed.
    game::readEnvironment(o, [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      // Null stands for a variable that is not set, while one set to nothing gives a pointer to an
      // empty string; the rows expect the same outcome from both. The pointer stays valid through
      // the call because it points into the row's own map.
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    // Variables come first, then arguments, to name the row in a failure. For the row with
    // neither, the label is empty.
    std::string where;
    for (const auto& [k, v] : c.env) where += " " + k + "=" + v;
    for (const auto& a : c.args) where += " " + a;
    EXPECT_EQ(o.screenshot, c.screenshot) << where;
    EXPECT_EQ(o.screenshotFrame, c.frame) << where;
    EXPECT_EQ(o.stats, c.stats) << where;
    EXPECT_EQ(o.mute, c.mute) << where;
    EXPECT_EQ(o.profile, c.profile) << where;
    EXPECT_EQ(o.traceInput, c.traceInput) << where;
  }
}

}  // namespace
