#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "engine/core/Numbers.h"

namespace game {

namespace {

bool parseNumber(const std::string& text, double& out) {
  double v = 0;
  if (!engine::parseDouble(text, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseInt(const std::string& text, int& out) {
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!parseInt(text.substr(0, x), a) || !parseInt(text.substr(x + 1), b)) return false;
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  bool sawScript = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    if (name.rfind("--", 0) == 0) {
      if (auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        inlineValue = true;
      }
    }
    auto takeValue = [&](const char* what) -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        error = name + " needs " + what;
        return false;
      }
      value = args[++i];
      return true;
    };
    auto noValue = [&]() -> bool {
      if (inlineValue) {
        error = name + " takes no value";
        return false;
      }
      return true;
    };

    if (name == "--help" || name == "-h") {
      if (!noValue()) return false;
      o.help = true;
    } else if (name == "--headless") {
      if (!noValue()) return false;
      o.headless = true;
    } else if (name == "--console") {
      if (!noValue()) return false;
      o.console = true;
    } else if (name == "--stats") {
      if (!noValue()) return false;
      o.stats = true;
    } else if (name == "--screenshot") {
      if (!takeValue("a PNG file")) return false;
      if (value.empty()) { error = "--screenshot needs a PNG file"; return false; }
      o.screenshot = value;
    } else if (name == "--fullscreen") {
      if (!noValue()) return false;
      o.fullscreen = true;
    } else if (name == "--script") {
      if (!takeValue("a file")) return false;
      if (value.empty()) { error = "--script needs a file"; return false; }
      o.script = value;
      sawScript = true;
    } else if (name == "--store") {
      if (!takeValue("a file path")) return false;
      if (value.empty()) { error = "--store needs a file path"; return false; }
      o.store = value;
    } else if (name == "--content") {
      if (!takeValue("a folder")) return false;
      if (value.empty()) { error = "--content needs a folder"; return false; }
      o.content = value;
    } else if (name == "--scene") {
      if (!takeValue("a scene name")) return false;
      if (value.empty()) { error = "--scene needs a scene name"; return false; }
      o.scene = value;
    } else if (name == "--fps") {
      if (!takeValue("a number")) return false;
      // Below one frame a second a frame's fixed steps would never end.
      if (!parseNumber(value, o.fps) || o.fps < 1 || o.fps > 10000) {
        error = "--fps must be a number of frames per second from 1 to 10000 (got '" + value + "')";
        return false;
      }
    } else if (name == "--ads") {
      if (!takeValue("ready or none")) return false;
      if (value == "ready") o.adsReady = true;
      else if (value == "none") o.adsReady = false;
      else {
        error = "--ads must be ready or none (got '" + value + "')";
        return false;
      }
    } else if (name == "--size") {
      if (!takeValue("WIDTHxHEIGHT")) return false;
      if (!parseSize(value, o.width, o.height)) {
        error = "--size must be WIDTHxHEIGHT in pixels, 64 to 16384 each, like 1280x720 (got '" + value + "')";
        return false;
      }
    } else if (name == "--quit-after") {
      if (!takeValue("a number of seconds")) return false;
      if (!parseNumber(value, o.quitAfter) || o.quitAfter <= 0) {
        error = "--quit-after must be a number of seconds above 0 (got '" + value + "')";
        return false;
      }
    } else if (name == "--autopilot") {
      if (!noValue()) return false;
      o.autopilot = true;
    } else if (name == "--soak") {
      if (!takeValue("a number of minutes")) return false;
      if (!parseNumber(value, o.soakMinutes) || o.soakMinutes <= 0 || o.soakMinutes > 100000) {
        error = "--soak must be a number of minutes of game time above 0 (got '" + value + "')";
        return false;
      }
    } else if (name.rfind("-", 0) == 0) {
      error = "unknown option " + name;
      return false;
    } else {
      error = "unexpected argument '" + name + "'";
      return false;
    }
  }
  if (o.console && sawScript) {
    error = "--console and --script cannot be used together";
    return false;
  }
  if (o.autopilot && (o.consoleMode() || o.soakMinutes > 0)) {
    error = "--autopilot drives the game as it runs (it cannot be used with --console, --script or --soak)";
    return false;
  }
  if (o.soakMinutes > 0 && (o.consoleMode() || !o.scene.empty())) {
    error = "--soak plays every level itself (it cannot be used with --console, --script or --scene)";
    return false;
  }
  // The console and the soak always run without a window.
  if (o.consoleMode() || o.soakMinutes > 0) o.headless = true;
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs the window (it cannot be used with --headless, --console, --script or --soak)";
    return false;
  }
  return true;
}

std::string usage() {
  return R"(Usage: busgame [options]

Drive the bus: the game in a window, or without one for tests and tools.

  --headless            run without a window, on a fixed frame time
  --console             headless, with the automation console on standard input
  --script FILE         headless, run the console commands of FILE; stop at the
                        first error (exit status 1)
  --store PATH          the saved-game store file (default: the player's own,
                        $XDG_DATA_HOME/busgame/store.db)
  --fps N               headless frames per second of game time, 1 to 10000
                        (default 60)
  --content DIR         where the scenes are read from (default: the installed content)
  --scene NAME          start at that scene, after the launch scene's first frame
  --ads ready|none      the simulated ad network loads adverts, or never does
                        (default ready)
  --size WxH            window size in pixels (default 1280x720)
  --fullscreen          fill the screen
  --quit-after SECONDS  end the run after that much game time (windowed or
                        headless; not used by the console)
  --screenshot FILE     save the window's last frame as a PNG file at exit
  --stats               print frame times at exit:
                        frames=N median_ms=X p95_ms=Y p99_ms=Z
  --autopilot           the autopilot drives each level that is started (in the
                        window or headless; the controls still work)
  --soak MINUTES        headless: the autopilot plays every level of every mode
                        in turn for that much game time (a level is given up
                        after 10 minutes), a line per level, then a summary;
                        exit status 1 if a level was not completed, an error
                        was logged or memory grew (in memory unless --store)
  --help                show this text

Exit status: 0 when the game or the console ends normally, 1 when a script
command fails, the soak finds a fault or the game cannot start, 2 on a bad
option.
)";
}

}  // namespace game
