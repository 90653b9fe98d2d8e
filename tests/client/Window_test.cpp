// The real window on a virtual display (Xvfb): every scene is drawn (a
// picture that is neither one flat colour nor the same as another scene's),
// a real pointer click (xdotool) on a main-menu button opens its panel, and
// real key presses pause a level and resume it.
//
// Nothing here waits a fixed time. Every wait is on a signal of the game's
// own: the input trace, which names each event of the window (its showing,
// a key, a button) as a frame takes it in, and the picture F12 saves of the
// frame the game draws next.
// Where a control or a panel shows comes from the engine's own layout
// (UiRect::rect() through the window's ScreenMap), its colour from the
// scene's components.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <SDL_events.h>

#include "client/ScreenMap.h"
#include "client/Windowed.h"
#include "engine/store/Store.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/Process.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// How long one wait may take before the test fails. The windowed game in
// the sanitized build draws on the CPU, a frame or two a second.
constexpr Clock::duration kPatience = std::chrono::seconds(120);

using Rgb = std::array<double, 3>;

Rgb rgbOf(const engine::Color& c) { return {c.r * 255.0, c.g * 255.0, c.b * 255.0}; }

// The largest difference of one channel.
double distance(const Rgb& a, const Rgb& b) {
  double d = 0;
  for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

std::string describe(const Rgb& c) {
  return "(" + std::to_string(int(c[0])) + ", " + std::to_string(int(c[1])) + ", " + std::to_string(int(c[2])) + ")";
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool load(const fs::path& p) {
    int n = 0;
    unsigned char* data = stbi_load(p.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return true;
  }
  // Mean colour of a patch.
  Rgb mean(int x0, int y0, int pw, int ph) const {
    Rgb m{};
    int n = 0;
    for (int y = std::max(y0, 0); y < y0 + ph && y < h; ++y)
      for (int x = std::max(x0, 0); x < x0 + pw && x < w; ++x, ++n)
        for (int c = 0; c < 3; ++c) m[size_t(c)] += rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)];
    for (auto& v : m) v /= std::max(n, 1);
    return m;
  }
  size_t colours() const {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 7) seen.insert(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    return seen.size();
  }
};

using testing_support::environmentWith;
using testing_support::Process;

// A program run to its end: its exit status (-1 when it could not start or
// did not end) and its output.
struct ToolResult {
  int status = -1;
  std::string out;
};
ToolResult runTool(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  testing_support::ProcessOptions o;
  o.env = env;
  Process p(args, o);
  if (!p.problem().empty()) return {-1, p.problem() + " (scripts/deps.sh installs the display tools)"};
  int status = p.wait(kPatience);
  return {status, p.output()};
}

// An X server of its own on a free display, started for one test. Xvfb says
// on a pipe which display it took once it takes connections (-displayfd);
// what else it says goes to a file.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& log) {
    int fds[2];
    if (pipe(fds) != 0) {
      problem_ = std::string("no pipe: ") + std::strerror(errno);
      return;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the server keeps only the end it writes to
    testing_support::ProcessOptions o;
    o.errors = log;
    const std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24",
                                        "-nolisten", "tcp"};
    server_ = std::make_unique<Process>(args, o);
    close(fds[1]);
    if (!server_->problem().empty()) {
      problem_ = server_->problem() + " (scripts/deps.sh installs the xvfb package)";
      close(fds[0]);
      return;
    }
    std::string number;
    const auto deadline = Clock::now() + kPatience;
    for (char ch = 0; ch != '\n';) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{fds[0], POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || read(fds[0], &ch, 1) != 1) break;
      if (ch != '\n') number += ch;
    }
    close(fds[0]);
    if (number.empty()) problem_ = "Xvfb did not say which display it took:\n" + testing_support::readFile(log);
    else name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (server_ && server_->pid() > 0) {
      kill(server_->pid(), SIGTERM);
      server_->wait(kPatience);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Why there is no display ("" when there is one).
  const std::string& problem() const { return problem_; }
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<Process> server_;
  std::string problem_, name_;
};

// busgame in a window on the display, with the input trace on; F12 saves a
// picture of the next frame into `dir`, where it runs.
class WindowedGame {
 public:
  WindowedGame(const VirtualDisplay& display, const fs::path& dir, const std::vector<std::string>& options)
      : dir_(dir) {
    // The windowed game loads the display's OpenGL driver and session-bus
    // client, which keep allocations until exit that the leak checker cannot
    // always name; leaks in the game's own code are caught by the headless
    // tests, which run in-process with the checker on. The session bus is
    // one that is not there: with none named, the bus client starts one by
    // forking a helper while the game's start-up threads run, and under the
    // sanitizers that helper can hang before it runs, and the game with it.
    env_ = environmentWith({"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy", "BUSGAME_MUTE=1",
                            "BUSGAME_TRACE_INPUT=1", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
                            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir / "no-session-bus").string()});
    std::vector<std::string> args{BUSGAME_BINARY, "--stats"};
    args.insert(args.end(), options.begin(), options.end());
    testing_support::ProcessOptions o;
    o.env = env_;
    o.cwd = dir;
    game_ = std::make_unique<Process>(args, o);
  }
  ~WindowedGame() { quit(); }

  // What went wrong so far, and what the game said.
  std::string report() { return problem_ + "\nbusgame said:\n" + game_->outputNow(); }

  // The window, once a frame of the game has taken in its window's events
  // (shown, exposed); its size gives the mapping of the layout.
  bool awaitWindow() {
    if (!game_->problem().empty()) return fail(game_->problem());
    if (!game_->lineWith("input event " + std::to_string(SDL_WINDOWEVENT) + " ", kPatience))
      return fail("the game's window never came up");
    ToolResult found = runTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", client::kWindowTitle}, env_);
    if (found.status != 0 || found.out.empty()) return fail("no window showed (xdotool: " + found.out + ")");
    window_ = found.out.substr(0, found.out.find('\n'));
    ToolResult geometry = runTool({"xdotool", "getwindowgeometry", "--shell", window_}, env_);
    auto value = [&](const std::string& key) {
      size_t at = geometry.out.find(key + "=");
      return at == std::string::npos ? 0 : std::atoi(geometry.out.c_str() + at + key.size() + 1);
    };
    map_ = client::ScreenMap::fit(value("WIDTH"), value("HEIGHT"));
    if (value("WIDTH") <= 0) return fail("no window size (xdotool: " + geometry.out + ")");
    return true;
  }
  // Where an object's rectangle of the scene's layout shows in the window.
  engine::Rect onScreen(const engine::Rect& layout) const { return map_.toWin(layout); }

  // A key pressed on the window, once a frame of the game has taken it in.
  bool press(const std::string& key) {
    if (!xdotool({"key", "--window", window_, key})) return false;
    if (!game_->lineWith("input event " + std::to_string(SDL_KEYDOWN) + " ", kPatience))
      return fail("the game never took " + key);
    return true;
  }
  // The pointer moved to a point of the window and its button pressed and
  // let go there, once a frame of the game has taken in the release.
  bool click(int x, int y) {
    const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
    if (!xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}) || !xdotool({"click", "1"}))
      return false;
    if (!game_->lineWith("input event " + std::to_string(SDL_MOUSEBUTTONDOWN) + at, kPatience))
      return fail("the game never took the press" + at);
    if (!game_->lineWith("input event " + std::to_string(SDL_MOUSEBUTTONUP) + at, kPatience))
      return fail("the game never took the release" + at);
    return true;
  }

  // The frame the game draws next, as F12 saves it.
  std::optional<Picture> shot() {
    if (!xdotool({"key", "--window", window_, "F12"})) return std::nullopt;
    std::optional<std::string> saved = game_->lineWith("screenshot saved to ", kPatience);
    if (!saved) {
      fail("no picture came after F12");
      return std::nullopt;
    }
    fs::path file = dir_ / saved->substr(saved->find(" to ") + 4);
    Picture p;
    if (!p.load(file)) {
      fail("cannot read " + file.string());
      return std::nullopt;
    }
    fs::remove(file);
    return p;
  }
  // Frames, picture after picture, until one shows `what`.
  std::optional<Picture> shotShowing(const std::string& what, const std::function<bool(const Picture&)>& shows) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      std::optional<Picture> p = shot();
      if (!p) return std::nullopt;
      if (shows(*p)) return p;
    }
    fail("no frame showed " + what);
    return std::nullopt;
  }

  // Whether the game has said `text` so far (its log, with --log).
  bool said(const std::string& text) { return game_->outputNow().find(text) != std::string::npos; }
  // The next line holding `text` that the game says.
  bool awaitLine(const std::string& text) {
    if (game_->lineWith(text, kPatience)) return true;
    return fail("the game never said \"" + text + "\"");
  }

  // Asks the game to quit (the window system's quit, as when its window is
  // closed); its exit status.
  int quit() {
    if (!game_ || game_->pid() <= 0) return -1;
    kill(game_->pid(), SIGTERM);
    return game_->wait(kPatience);
  }

 private:
  bool fail(const std::string& why) {
    problem_ += why + "\n";
    return false;
  }
  bool xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ToolResult r = runTool(args, env_);
    if (r.status != 0) return fail(args[1] + " failed: " + r.out);
    return true;
  }

  fs::path dir_;
  std::vector<std::string> env_;
  std::unique_ptr<Process> game_;
  std::string window_, problem_;
  client::ScreenMap map_;
};

// The layout of a scene as the engine lays it out, on a headless world of
// the game's content.
class Layout {
 public:
  explicit Layout(const std::string& scene) {
    game::selections::reset();
    world_ = testing_support::startAt(scene);
  }
  ~Layout() {
    world_.reset();
    game::selections::reset();
  }
  bool ok() const { return world_ != nullptr; }
  engine::Object& at(const std::string& id) {
    engine::Object* o = world_->findById(id);
    if (!o) throw std::runtime_error("the scene has no object '" + id + "'");
    return *o;
  }
  engine::Rect rect(const std::string& id) { return at(id).need<engine::UiRect>().rect(); }
  // A panel's own colour, or an image's.
  Rgb panelColour(const std::string& id) { return rgbOf(at(id).need<engine::UiRect>().color); }
  Rgb imageColour(const std::string& id) { return rgbOf(at(id).need<engine::Image>().color); }

 private:
  std::unique_ptr<engine::World> world_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(display.problem(), "") << "the virtual display did not start"; }
  testing_support::TempDir dir;
  VirtualDisplay display{dir / "xvfb.txt"};
};

TEST_F(WindowTest, EverySceneIsDrawnAndLooksItsOwn) {
  std::vector<std::vector<unsigned char>> seen;
  const engine::SceneTable table = game::buildList();
  for (const std::string& scene : table.names()) {
    SCOPED_TRACE(scene);
    fs::path picture = dir / (scene + ".png");
    int status = -1;
    {
      const fs::path store = dir / (scene + ".db");
      WindowedGame game(display, dir.path(),
                        {"--scene", scene, "--store", store.string(), "--screenshot", picture.string()});
      // A frame drawn: then the game is asked to quit, and saves its last one.
      ASSERT_TRUE(game.awaitWindow() && game.shot()) << game.report();
      status = game.quit();
      ASSERT_EQ(status, 0) << game.report();
      EXPECT_NE(game.report().find("frames="), std::string::npos) << "no frame figures; " << game.report();
      EXPECT_NE(game.report().find(" median_ms="), std::string::npos) << game.report();
    }
    Picture p;
    ASSERT_TRUE(p.load(picture)) << "no picture at exit";
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    EXPECT_GT(p.colours(), 24u) << scene << " looks like one flat colour";
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i], p.rgb) << scene << " looks like " << table.names()[i];
    seen.push_back(p.rgb);
  }
}

TEST_F(WindowTest, ARealClickOnTheSettingsButtonOpensItsPanel) {
  Layout menu(game::scenes::kMain);
  ASSERT_TRUE(menu.ok());
  const engine::Rect buttonLayout = menu.rect("mainBtn0"), dialogLayout = menu.rect("settingsDialog");
  const Rgb buttonColour = menu.imageColour("mainBtn0"), dialogColour = menu.panelColour("settingsDialog");
  // The dialog's first switch (sound on): the other dialogs of the menu
  // share the dialog's colour and its close button, not this.
  const engine::Rect switchLayout = menu.rect("setting0_on");
  const Rgb switchColour = menu.imageColour("setting0_on");

  // A player who has saved a name: the menu opens without the name dialog.
  // No adverts load, so that none covers the menu.
  fs::path store = dir / "store.db";
  {
    engine::Store s(store);
    s.setInt("PF_Panel", 10);
    ASSERT_TRUE(s.commit());
  }
  WindowedGame game(display, dir.path(), {"--scene", game::scenes::kMain, "--ads", "none", "--store", store.string()});
  ASSERT_TRUE(game.awaitWindow()) << game.report();
  const engine::Rect button = game.onScreen(buttonLayout), dialog = game.onScreen(dialogLayout);
  const engine::Rect soundOn = game.onScreen(switchLayout);
  // A patch of the button, clear of its label; and one inside the dialog,
  // clear of its labels (its bottom right: the bottom-left advert may cover
  // the other corner).
  auto onButton = [&](const Picture& p) { return p.mean(int(button.x + 4), int(button.y + 4), 8, 8); };
  auto inDialog = [&](const Picture& p) {
    return p.mean(int(dialog.x + dialog.w - 24), int(dialog.y + dialog.h - 24), 16, 16);
  };
  auto onSwitch = [&](const Picture& p) { return p.mean(int(soundOn.x + 4), int(soundOn.y + 4), 8, 8); };

  auto buttonShows = [&](const Picture& p) { return distance(onButton(p), buttonColour) < 16; };
  std::optional<Picture> before = game.shotShowing("the menu's settings button " + describe(buttonColour), buttonShows);
  ASSERT_TRUE(before) << game.report();
  EXPECT_GT(distance(inDialog(*before), dialogColour), 16) << "the settings dialog shows before the click";
  EXPECT_GT(distance(onSwitch(*before), switchColour), 16) << "the sound switch shows before the click";

  ASSERT_TRUE(game.click(int(button.x + button.w / 2), int(button.y + button.h / 2))) << game.report();
  std::optional<Picture> after = game.shot();
  ASSERT_TRUE(after) << game.report();
  EXPECT_LT(distance(inDialog(*after), dialogColour), 16)
      << "the settings dialog did not open: " << describe(inDialog(*after)) << ", not " << describe(dialogColour);
  EXPECT_LT(distance(onSwitch(*after), switchColour), 16)
      << "no sound switch shows: " << describe(onSwitch(*after)) << ", not " << describe(switchColour);
  // The button is behind the dialog's shade now.
  EXPECT_GT(distance(onButton(*after), buttonColour), 40) << "the menu still shows after the click";
  EXPECT_EQ(game.quit(), 0) << game.report();
}

// Escape stands for the level's pause button, and while paused for its
// resume button: real key presses on the window of a Mode 1 level. Each
// goes through the ad break first (its overlay, then the loading panel), and
// the level's opening shows the loading panel too, which the buttons are
// under: a press counts once the level shows.
TEST_F(WindowTest, EscapePausesTheLevelAndEscapeAgainResumesIt) {
  Layout level(game::scenes::kMode1);
  ASSERT_TRUE(level.ok());
  const engine::Rect dialogLayout = level.rect("pauseDialog"), loadingLayout = level.rect("loadingPanel");
  const Rgb dialogColour = level.panelColour("pauseDialog"), loadingColour = level.panelColour("loadingPanel");

  WindowedGame game(display, dir.path(),
                    {"--scene", game::scenes::kMode1, "--ads", "none", "--store", (dir / "pause.db").string()});
  ASSERT_TRUE(game.awaitWindow()) << game.report();
  const engine::Rect dialog = game.onScreen(dialogLayout), loading = game.onScreen(loadingLayout);
  // A patch of the dialog clear of its buttons (bottom left corner).
  auto inDialog = [&](const Picture& p) { return p.mean(int(dialog.x + 10), int(dialog.y + dialog.h - 30), 16, 16); };
  // The loading panel covers the screen in its own colour; four patches near
  // its corners, clear of its title, bar and tip, all show it.
  auto loadingShows = [&](const Picture& p) {
    for (float fx : {0.03f, 0.95f})
      for (float fy : {0.05f, 0.93f})
        if (Rgb c = p.mean(int(loading.x + fx * loading.w), int(loading.y + fy * loading.h), 16, 16);
            distance(c, loadingColour) > 8)
          return false;
    return true;
  };
  auto paused = [&](const Picture& p) { return distance(inDialog(p), dialogColour) < 16; };
  // Through the ad break: the loading panel comes, and goes.
  auto throughTheBreak = [&](const std::string& what) -> std::optional<Picture> {
    if (!game.shotShowing("the ad break's loading panel before " + what, loadingShows)) return std::nullopt;
    return game.shotShowing(what, [&](const Picture& p) { return !loadingShows(p); });
  };

  ASSERT_TRUE(game.shotShowing("the level after its opening loading panel", [&](const Picture& p) {
    return !loadingShows(p);
  })) << game.report();
  ASSERT_TRUE(game.press("Escape")) << game.report();
  std::optional<Picture> pause = throughTheBreak("the pause dialog");
  ASSERT_TRUE(pause) << game.report();
  EXPECT_TRUE(paused(*pause)) << "Escape did not pause the level: " << describe(inDialog(*pause)) << ", not "
                              << describe(dialogColour);

  ASSERT_TRUE(game.press("Escape")) << game.report();
  std::optional<Picture> resumed = throughTheBreak("the level again");
  ASSERT_TRUE(resumed) << game.report();
  EXPECT_GT(distance(inDialog(*resumed), dialogColour), 30) << "the pause dialog still shows after the second Escape";
  EXPECT_EQ(game.quit(), 0) << game.report();
}

// R stands for the level's recover control: a real key press on the window
// of a Mode 1 level puts the bus back on its route, as the game's log says
// (--log prints it). Until the level's opening hands over the driving
// controls, with the control among them, the key finds nothing to press: it
// is pressed again, a frame at a time, until it does.
TEST_F(WindowTest, RPressesTheRecoverControl) {
  WindowedGame game(display, dir.path(),
                    {"--scene", game::scenes::kMode1, "--ads", "none", "--log", "--store", (dir / "recover.db").string()});
  ASSERT_TRUE(game.awaitWindow()) << game.report();
  const auto deadline = Clock::now() + kPatience;
  bool pressed = false;
  while (!pressed && Clock::now() < deadline) {
    ASSERT_TRUE(game.press("r")) << game.report();
    ASSERT_TRUE(game.shot()) << game.report();  // a frame after the one that took the key
    pressed = game.said("the recover control was pressed");
  }
  ASSERT_TRUE(pressed) << game.report();
  EXPECT_TRUE(game.awaitLine("recovered the bus to route point ")) << game.report();
  EXPECT_EQ(game.quit(), 0) << game.report();
}

}  // namespace
