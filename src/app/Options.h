#pragma once
// The command line of busgame.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct Options {
  bool help = false;
  bool headless = false;
  bool console = false;               // commands on standard input
  std::filesystem::path script;       // commands from a file; stop at the first error
  std::filesystem::path store;        // empty: the player's own store
  double fps = 60;                    // headless frames per second of game time
  std::filesystem::path content;      // empty: the installed content
  std::string scene;                  // start at that scene
  bool adsReady = true;               // --ads ready|none
  int width = 1280, height = 720;     // --size WxH
  bool fullscreen = false;
  double renderScale = 0;             // the 3D world's part of the window's pixels each way; 0: automatic
  double quitAfter = 0;               // seconds of game time; 0: run until the game quits
  std::filesystem::path screenshot;   // the window's last frame saved as PNG at exit
  long screenshotFrame = -1;          // BUSGAME_SCREENSHOT_FRAME: that frame instead of the last
  bool stats = false;                 // frame-time figures printed at exit
  bool profile = false;               // BUSGAME_PROFILE: where the frame time goes, at exit
  bool mute = false;                  // BUSGAME_MUTE: no sound device
  bool traceInput = false;            // BUSGAME_TRACE_INPUT: pointer and key events logged
  int level = -1;                     // BUSGAME_LEVEL: the level a mode scene given by --scene starts (0 its first)
  bool log = false;                   // --log, BUSGAME_LOG: every line of the game's log on standard error
  bool autopilot = false;             // the autopilot drives the levels
  double soakMinutes = 0;             // --soak: the autopilot plays every level for that much game time

  // The options the command line gave, by name ("--fps"): an environment
  // setting does not override them.
  std::vector<std::string> given;

  bool consoleMode() const { return console || !script.empty(); }
};

// Parses the arguments after the program name. False, with `error` saying
// what is wrong, on an unknown option, a missing value, a bad value or
// options that cannot go together. Options take their value as the next
// argument or after '=' (--fps=30).
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// The window's environment settings, over what the command line left unset:
// BUSGAME_SCREENSHOT=FILE and BUSGAME_STATS=1 as the options,
// BUSGAME_SCREENSHOT_FRAME=N, BUSGAME_MUTE=1, BUSGAME_PROFILE=1,
// BUSGAME_TRACE_INPUT=1, BUSGAME_LEVEL=N, BUSGAME_LOG=1 as --log and
// BUSGAME_RENDER_SCALE as --render-scale. `lookup` reads one (std::getenv by default).
void readEnvironment(Options& o, const std::function<const char*(const char*)>& lookup = nullptr);

// The --help text.
std::string usage();

// Every setting as it is documented: the option (empty for an environment
// setting alone), its value ("N"; empty for a switch), the environment
// setting that also sets it, and its --help text. In the order of --help.
struct OptionHelp {
  std::string_view name;
  std::string_view value;
  std::string_view env;
  std::string_view help;
};
std::vector<OptionHelp> optionHelp();

}  // namespace game
