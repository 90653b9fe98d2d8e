#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/core/Numbers.h"

namespace game {

namespace {

// ------------------------------------------------------------------ values

bool parseNumber(const std::string& text, double& out) {
  double v = 0;
  if (!engine::parseDouble(text, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A finite number from `lo` to `hi`.
bool numberFrom(const std::string& text, double& out, double lo, double hi) {
  double v = 0;
  if (!parseNumber(text, v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A finite number above `lo`, up to `hi`.
bool numberAbove(const std::string& text, double& out, double lo, double hi) {
  double v = 0;
  if (!parseNumber(text, v) || v <= lo || v > hi) return false;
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

// What an option does with its value ("" for a switch); false when it does
// not take that value.
using Setter = bool (*)(Options&, const std::string& value);

template <auto Field>
bool turnOn(Options& o, const std::string&) {
  o.*Field = true;
  return true;
}

// A file, folder or name: anything but nothing.
template <auto Field>
bool setText(Options& o, const std::string& value) {
  if (value.empty()) return false;
  o.*Field = value;
  return true;
}

// ------------------------------------------------------------------ the table

// One setting of the game: an option of the command line, an environment
// setting, or both (the command line wins).
struct Option {
  std::string_view name = {};       // on the command line: "--fps"; none: an environment setting only
  std::string_view value = {};      // its value in --help ("N"); none: a switch
  std::string_view needs = {};      // a missing value: "--fps needs a number"
  std::string_view must = {};       // a refused value: "--fps must be ... (got 'x')"; none: "--X needs ..."
  Setter set = nullptr;
  std::string_view help = {};       // --help's text for it; '\n' starts another line
  std::string_view alias = {};      // another way to write it
  std::string_view env = {};        // the environment setting that sets it when the command line does not
  bool headless = false;            // the run has no window
  std::string_view conflicts = {};  // options it cannot be used with, space-separated
  std::string_view because = {};    // why not, as the refusal says it; none: "--a and --b cannot be used together"
  bool needsWindow = false;         // cannot be used with any option that runs without a window
};

// Every setting, in the order --help lists them (and the environment is
// read). Adding one is one entry here, and its row in the README's options
// table or its mention beside it; a test holds them together.
const Option kOptions[] = {
    {.name = "--headless",
     .set = turnOn<&Options::headless>,
     .help = "run without a window, on a fixed frame time",
     .headless = true},
    {.name = "--console",
     .set = turnOn<&Options::console>,
     .help = "headless, with the automation console on standard input",
     .headless = true,
     .conflicts = "--script"},
    {.name = "--script",
     .value = "FILE",
     .needs = "a file",
     .set = setText<&Options::script>,
     .help = "headless, run the console commands of FILE; stop at the\n"
             "first error (exit status 1)",
     .headless = true},
    {.name = "--store",
     .value = "PATH",
     .needs = "a file path",
     .set = setText<&Options::store>,
     .help = "the saved-game store file (default: the player's own,\n"
             "$XDG_DATA_HOME/busgame/store.db)"},
    {.name = "--fps",
     .value = "N",
     .needs = "a number",
     .must = "a number of frames per second from 1 to 10000",
     // Below one frame a second a frame's fixed steps would never end.
     .set = [](Options& o, const std::string& v) { return numberFrom(v, o.fps, 1, 10000); },
     .help = "headless frames per second of game time, 1 to 10000\n"
             "(default 60)"},
    {.name = "--content",
     .value = "DIR",
     .needs = "a folder",
     .set = setText<&Options::content>,
     .help = "where the scenes are read from (default: the installed content)"},
    {.name = "--scene",
     .value = "NAME",
     .needs = "a scene name",
     .set = setText<&Options::scene>,
     .help = "start at that scene, after the launch scene's first frame"},
    {.name = "--ads",
     .value = "ready|none",
     .needs = "ready or none",
     .must = "ready or none",
     .set = [](Options& o, const std::string& v) {
       if (v != "ready" && v != "none") return false;
       o.adsReady = v == "ready";
       return true;
     },
     .help = "the simulated ad network loads adverts, or never does\n"
             "(default ready)"},
    {.name = "--size",
     .value = "WxH",
     .needs = "WIDTHxHEIGHT",
     .must = "WIDTHxHEIGHT in pixels, 64 to 16384 each, like 1280x720",
     .set = [](Options& o, const std::string& v) { return parseSize(v, o.width, o.height); },
     .help = "window size in pixels (default 1280x720)"},
    {.name = "--fullscreen",
     .set = turnOn<&Options::fullscreen>,
     .help = "fill the screen"},
    {.name = "--render-scale",
     .value = "auto|X",
     .needs = "auto or a scale",
     .must = "auto or a scale from 0.25 to 1",
     .set = [](Options& o, const std::string& v) {
       if (v == "auto") {
         o.renderScale = 0;
         return true;
       }
       double scale = 0;
       if (!numberFrom(v, scale, 0.25, 1)) return false;
       o.renderScale = scale;
       return true;
     },
     .help = "draw the 3D world with that part of the window's pixels\n"
             "each way, stretched over it (default auto: as the frames\n"
             "allow)",
     .env = "BUSGAME_RENDER_SCALE",
     .because = "needs the window",
     .needsWindow = true},
    {.name = "--quit-after",
     .value = "SECONDS",
     .needs = "a number of seconds",
     .must = "a number of seconds above 0",
     .set = [](Options& o, const std::string& v) { return numberAbove(v, o.quitAfter, 0, INFINITY); },
     .help = "end the run after that much game time (windowed or\n"
             "headless; not used by the console)"},
    {.name = "--screenshot",
     .value = "FILE",
     .needs = "a PNG file",
     .set = setText<&Options::screenshot>,
     .help = "save the window's last frame as a PNG file at exit",
     .env = "BUSGAME_SCREENSHOT",
     .because = "needs the window",
     .needsWindow = true},
    // That frame instead of the last; read after the screenshot's own.
    {.set = [](Options& o, const std::string& v) {
       if (!o.screenshot.empty()) o.screenshotFrame = std::atol(v.c_str());
       return true;
     },
     .env = "BUSGAME_SCREENSHOT_FRAME"},
    {.name = "--stats",
     .set = turnOn<&Options::stats>,
     .help = "print frame times at exit:\n"
             "frames=N median_ms=X p95_ms=Y p99_ms=Z",
     .env = "BUSGAME_STATS"},
    {.set = turnOn<&Options::profile>, .env = "BUSGAME_PROFILE"},
    {.set = turnOn<&Options::mute>, .env = "BUSGAME_MUTE"},
    {.set = turnOn<&Options::traceInput>, .env = "BUSGAME_TRACE_INPUT"},
    // For the benchmarks: a mode scene started by --scene plays that level.
    {.set = [](Options& o, const std::string& v) { return parseInt(v, o.level) && o.level >= 0; },
     .env = "BUSGAME_LEVEL"},
    {.name = "--log",
     .set = turnOn<&Options::log>,
     .help = "print every line of the game's log on standard error as it\n"
             "is written (by default only its warnings and errors)",
     .env = "BUSGAME_LOG"},
    {.name = "--autopilot",
     .set = turnOn<&Options::autopilot>,
     .help = "the autopilot drives each level that is started (in the\n"
             "window or headless; the controls still work)",
     .conflicts = "--console --script --soak",
     .because = "drives the game as it runs"},
    {.name = "--soak",
     .value = "MINUTES",
     .needs = "a number of minutes",
     .must = "a number of minutes of game time above 0",
     .set = [](Options& o, const std::string& v) { return numberAbove(v, o.soakMinutes, 0, 100000); },
     .help = "headless: the autopilot plays every level of every mode\n"
             "in turn for that much game time (a level is given up\n"
             "after 10 minutes), a line per level, then a summary;\n"
             "exit status 1 if a level was not completed, an error\n"
             "was logged, traffic locked up (a car stood 30 s, not for\n"
             "a red light) or memory grew (in memory unless --store)",
     .headless = true,
     .conflicts = "--console --script --scene",
     .because = "plays every level itself"},
    {.name = "--help",
     .set = turnOn<&Options::help>,
     .help = "show this text",
     .alias = "-h"},
};

// ------------------------------------------------------------------ parsing

const Option* findOption(std::string_view name) {
  for (const Option& opt : kOptions)
    if (!opt.name.empty() && (name == opt.name || (!opt.alias.empty() && name == opt.alias))) return &opt;
  return nullptr;
}

bool given(const Options& o, std::string_view name) {
  return std::find(o.given.begin(), o.given.end(), name) != o.given.end();
}

std::vector<std::string_view> namesIn(std::string_view list) {
  std::vector<std::string_view> out;
  for (size_t pos = 0; pos < list.size();) {
    size_t end = std::min(list.find(' ', pos), list.size());
    if (end > pos) out.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string_view>& names, std::string_view last) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // Appended piece by piece: GCC 12 at -O2 takes " " + std::string for an
    // overlapping copy (-Wrestrict) where there is none.
    if (i > 0 && i + 1 == names.size()) out.append(" ").append(last).append(" ");
    else if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}

// An argument as written: "--fps=30" is the option --fps with the value 30.
struct Written {
  std::string name;
  std::optional<std::string> value;
};

Written split(const std::string& arg) {
  if (arg.rfind("--", 0) == 0)
    if (auto eq = arg.find('='); eq != std::string::npos) return {arg.substr(0, eq), arg.substr(eq + 1)};
  return {arg, std::nullopt};
}

// Takes the option's value (after '=', or the next argument, moving `i` on)
// and sets it.
bool apply(const Option& opt, const Written& w, const std::vector<std::string>& args, size_t& i, Options& o,
           std::string& error) {
  std::string value;
  if (opt.value.empty()) {
    if (w.value) {
      error = w.name + " takes no value";
      return false;
    }
  } else if (w.value) {
    value = *w.value;
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    error = w.name + " needs " + std::string(opt.needs);
    return false;
  }
  if (opt.set(o, value)) return true;
  if (opt.must.empty()) error = w.name + " needs " + std::string(opt.needs);
  else error = w.name + " must be " + std::string(opt.must) + " (got '" + value + "')";
  return false;
}

std::vector<std::string_view> headlessOptions() {
  std::vector<std::string_view> out;
  for (const Option& opt : kOptions)
    if (opt.headless) out.push_back(opt.name);
  return out;
}

// Options given together that cannot be: the first such in the table's
// order names the refusal. Those that need the window come last, once every
// option that runs without one is known.
bool checkConflicts(const Options& o, std::string& error) {
  for (bool windowPass : {false, true}) {
    for (const Option& opt : kOptions) {
      if (opt.needsWindow != windowPass || !given(o, opt.name)) continue;
      const std::vector<std::string_view> against = opt.needsWindow ? headlessOptions() : namesIn(opt.conflicts);
      if (std::none_of(against.begin(), against.end(), [&](std::string_view other) { return given(o, other); }))
        continue;
      if (opt.because.empty())
        error = std::string(opt.name) + " and " + listed(against, "and") + " cannot be used together";
      else
        error = std::string(opt.name) + " " + std::string(opt.because) + " (it cannot be used with " +
                listed(against, "or") + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const Written w = split(args[i]);
    const Option* opt = findOption(w.name);
    if (!opt) {
      error = w.name.rfind("-", 0) == 0 ? "unknown option " + w.name : "unexpected argument '" + w.name + "'";
      return false;
    }
    if (!apply(*opt, w, args, i, o, error)) return false;
    if (!given(o, opt->name)) o.given.emplace_back(opt->name);
  }
  if (!checkConflicts(o, error)) return false;
  // The console and the soak always run without a window.
  for (const Option& opt : kOptions)
    if (opt.headless && given(o, opt.name)) o.headless = true;
  return true;
}

void readEnvironment(Options& o, const std::function<const char*(const char*)>& lookup) {
  for (const Option& opt : kOptions) {
    if (opt.env.empty() || (!opt.name.empty() && given(o, opt.name))) continue;
    const std::string name(opt.env);
    const char* value = lookup ? lookup(name.c_str()) : std::getenv(name.c_str());
    // Set but empty counts as not set; a value it does not take is passed over.
    if (value && *value) opt.set(o, value);
  }
}

std::vector<OptionHelp> optionHelp() {
  std::vector<OptionHelp> out;
  for (const Option& opt : kOptions) out.push_back({opt.name, opt.value, opt.env, opt.help});
  return out;
}

std::string usage() {
  // An option's text starts in this column, its name and value before it.
  constexpr size_t kColumn = 24;
  std::string out =
      "Usage: busgame [options]\n"
      "\n"
      "Drive the bus: the game in a window, or without one for tests and tools.\n"
      "\n";
  // A line break and the indent of the text column.
  std::string breakLine(1, '\n');
  breakLine.append(kColumn, ' ');
  for (const Option& opt : kOptions) {
    if (opt.name.empty()) continue;
    std::string head = "  " + std::string(opt.name);
    if (!opt.value.empty()) head.append(" ").append(opt.value);
    out += head;
    out += head.size() + 2 > kColumn ? breakLine : std::string(kColumn - head.size(), ' ');
    for (char c : opt.help) {
      if (c == '\n') out += breakLine;
      else out += c;
    }
    out += '\n';
  }
  out +=
      "\n"
      "Exit status: 0 when the game or the console ends normally, 1 when a script\n"
      "command fails, the soak finds a fault or the game cannot start, 2 on a bad\n"
      "option.\n";
  return out;
}

}  // namespace game
