// busgame: the game in a window, or headless for tests and tools, with the
// automation console.
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Launch.h"
#include "app/LevelRunner.h"
#include "app/Options.h"
#include "engine/services/DebugLog.h"
#include "modes/RouteDriving.h"
#include "sim/vehicle/RouteDriver.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#ifdef BUSGAME_HAS_CLIENT
#include "client/Windowed.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int badOption(const std::string& message) {
  std::cerr << "busgame: " << message << "\n" << "Try 'busgame --help'.\n";
  return 2;
}

// The game's log on the terminal: its warnings and errors, or with --log
// every line (the game writes many as it plays; the console's `log` reads
// them all either way).
std::function<void(const std::string&)> terminalEcho(bool everything) {
  return [everything](const std::string& line) {
    if (everything || engine::DebugLog::isWarningOrError(line)) std::cerr << line << "\n";
  };
}

// Frames until the game quits, the time is up, or we are asked to stop.
int runHeadless(engine::World& w, double quitAfter) {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!g_stop && !w.app().quitRequested()) {
    if (quitAfter > 0 && w.unscaledTime() >= quitAfter - 1e-9) break;
    w.frame();
  }
  if (!w.store().commit()) {
    std::cerr << "busgame: the store could not be saved to " << w.store().path() << "\n";
    return 1;
  }
  return 0;
}

// The autopilot through every level of every mode, in turn, for that much
// game time. Fails on a level not completed, an error in the log, traffic
// locked up (a car standing 30 s, not for a red light), or resident memory
// that grew by more than a tenth (and 2 MB) after the first round of every
// level (the scenes' own memory is all taken by then).
int runSoak(const game::LaunchOptions& launch, double minutes) {
  game::SoakResult s = game::soak(minutes * 60.0, launch, [](const game::LevelResult& r) {
    std::cout << r.line() << std::endl;
    for (const std::string& d : r.deadlocks) std::cout << "deadlock: " << d << std::endl;
  });
  const bool grew = s.roundKb > 0 && s.rssEndKb > s.roundKb + s.roundKb / 10 + 2048;
  std::cout << "soak played=" << s.played << " completed=" << s.completed << " game_s=" << long(s.gameSeconds)
            << " deadlocks=" << s.deadlocks
            << " log_errors=" << s.logErrors << " recoveries=" << s.recoveries
            << " rss_first_kb=" << s.rssStartKb << " rss_round_kb=" << s.roundKb
            << " rss_end_kb=" << s.rssEndKb << (grew ? " memory_grew" : "") << std::endl;
  return s.played > 0 && s.failures.empty() && s.logErrors == 0 && s.deadlocks == 0 && !grew ? 0 : 1;
}

#ifdef __EMSCRIPTEN__
// The console of the phone page's live game: the world lives on with the page.
std::unique_ptr<game::Console> g_pageConsole;
std::string g_pageAnswer;
long long g_pageDeferredFrames = 0;
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" {

// One console line on the live game; the answer line ("" for a comment).
// busgame_deferred_frames() then tells how many frames of the live loop the
// page lets pass before it hands the answer on (`frames`, `wait`).
EMSCRIPTEN_KEEPALIVE const char* busgame_command(const char* line) {
  if (!g_pageConsole) return "error the game is not running";
  auto answer = g_pageConsole->execute(line ? line : "");
  g_pageDeferredFrames = g_pageConsole->takeDeferredFrames();
  g_pageAnswer = answer ? *answer : "";
  return g_pageAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE double busgame_deferred_frames() { return g_pageConsole ? double(g_pageDeferredFrames) : 0; }

}  // extern "C"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  game::Options o;
  std::string error;
  if (!game::parseOptions(args, o, error)) return badOption(error);
  if (o.help) {
    std::cout << game::usage();
    return 0;
  }
  game::readEnvironment(o);
  const engine::SceneTable scenes = game::buildList();
  if (!o.scene.empty() && !scenes.contains(o.scene)) {
    std::string names;
    for (auto& n : scenes.names()) names += (names.empty() ? "" : ", ") + n;
    return badOption("--scene: no scene named '" + o.scene + "' (scenes: " + names + ")");
  }
  if (!o.content.empty() && !std::filesystem::is_directory(o.content))
    return badOption("--content: no folder " + o.content.string());
  std::ifstream script;
  if (!o.script.empty()) {
    // A folder opens like a file and reads as nothing: the run would do
    // nothing and pass.
    if (std::filesystem::is_directory(o.script)) {
      std::cerr << "busgame: --script: " << o.script.string() << " is a folder, not a file of commands\n";
      return 1;
    }
    script.open(o.script);
    if (!script) return badOption("--script: cannot read " + o.script.string());
  }

#ifndef BUSGAME_HAS_CLIENT
  if (!o.headless) {
    std::cerr << "busgame: this build has no window (it was built without the client).\n"
                 "Run it with --headless, or --console / --script for the automation console; see --help.\n";
    return 1;
  }
#endif

  game::LaunchOptions lo;
  lo.store = o.store;
  lo.content = o.content;
  lo.fps = o.fps;
  lo.scene = o.scene;
  lo.adsNetwork = o.adsReady;
  lo.headless = o.headless;
  lo.logEcho = terminalEcho(o.log);
  if (o.level >= 0) game::selections::levelMode1 = game::selections::levelMode2 = game::selections::levelMode3 = o.level;
  if (o.soakMinutes > 0) {
    lo.memoryStore = o.store.empty();  // the player's own saves are left alone
    return runSoak(lo, o.soakMinutes);
  }
  auto world = game::launch(lo, error);
  if (!world) {
    std::cerr << "busgame: the game cannot start: " << error << "\n";
    return 1;
  }

  if (o.consoleMode()) {
    game::Console console(*world);
    if (!o.script.empty()) return console.run(script, std::cout, true);
    return console.run(std::cin, std::cout, false);
  }
  if (o.headless) {
    std::unique_ptr<engine::RouteDriver> autopilot;
    if (o.autopilot) {
      autopilot = std::make_unique<engine::RouteDriver>(*world);
      autopilot->pressWhenShown = game::routeDriverPresses();
      autopilot->attach();
    }
    return runHeadless(*world, o.quitAfter);
  }

#ifdef BUSGAME_HAS_CLIENT
  client::WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.fullscreen = o.fullscreen;
  wo.renderScale = float(o.renderScale);
  wo.quitAfter = o.quitAfter;
  wo.screenshot = o.screenshot.string();
  wo.screenshotFrame = o.screenshotFrame;
  wo.stats = o.stats;
  wo.profile = o.profile;
  wo.mute = o.mute;
  wo.traceInput = o.traceInput;
  wo.log = o.log;
  wo.autopilot = o.autopilot;
  wo.autopilotPresses = game::routeDriverPresses();
#ifdef __EMSCRIPTEN__
  // The page's test bridge runs console commands on the live game.
  g_pageConsole = std::make_unique<game::Console>(*world);
  g_pageConsole->setLive(true);
  return client::startWindowed(std::move(world), wo);
#else
  return client::runWindowed(*world, wo);
#endif
#else
  return 1;
#endif
}
