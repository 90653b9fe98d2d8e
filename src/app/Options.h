#pragma once
// The command line of busgame.
#include <filesystem>
#include <string>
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
  double quitAfter = 0;               // seconds of game time; 0: run until the game quits
  std::filesystem::path screenshot;   // the window's last frame saved as PNG at exit
  bool stats = false;                 // frame-time figures printed at exit
  bool autopilot = false;             // the autopilot drives the levels
  double soakMinutes = 0;             // --soak: the autopilot plays every level for that much game time

  bool consoleMode() const { return console || !script.empty(); }
};

// Parses the arguments after the program name. False, with `error` saying
// what is wrong, on an unknown option, a missing value or a bad value.
// Options take their value as the next argument or after '=' (--fps=30).
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// The --help text.
std::string usage();

}  // namespace game
