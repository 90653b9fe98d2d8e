// The real window under a virtual display (Xvfb): every scene is drawn (a
// screenshot that is neither one flat colour nor the same as another
// scene's), and a real pointer click (xdotool) on a main-menu button opens
// its panel. Skipped where the display tools or the windowed build are
// missing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

#include "state/Scenes.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

bool onPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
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
  std::array<double, 3> mean(int x0, int y0, int pw, int ph) const {
    std::array<double, 3> m{};
    int n = 0;
    for (int y = y0; y < y0 + ph && y < h; ++y)
      for (int x = x0; x < x0 + pw && x < w; ++x, ++n)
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

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(BUSGAME_BINARY)) GTEST_SKIP() << "no busgame binary";
  }
  // busgame in a 1280x720 window on a virtual display, with a screenshot at the end.
  // The windowed game loads the display's OpenGL driver and session-bus
  // client, which keep allocations until exit that the leak checker cannot
  // always name; leaks in the game's own code are caught by the headless
  // tests, which run in-process with the checker on.
  std::string game(const std::string& args, const fs::path& shot) {
    return "SDL_AUDIODRIVER=dummy BUSGAME_MUTE=1 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + quoted(BUSGAME_BINARY) + " --stats --screenshot " +
           quoted(shot.string()) + " " + args;
  }
  std::string onDisplay(const std::string& script) {
    fs::path file = dir / "run.sh";
    std::ofstream(file) << script;
    return "timeout 180 xvfb-run -a -s '-screen 0 1280x720x24' sh " + quoted(file.string()) + " >" +
           quoted((dir / "out.txt").string()) + " 2>&1";
  }
  std::string output() {
    std::ifstream in(dir / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testing_support::TempDir dir;
};

TEST_F(WindowTest, EverySceneIsDrawnAndLooksItsOwn) {
  std::vector<std::vector<unsigned char>> seen;
  const engine::SceneTable table = game::buildList();
  for (const std::string& scene : table.names()) {
    fs::path shot = dir / (scene + ".png");
    std::string script = game("--scene " + scene + " --quit-after 1.5 --store " + quoted((dir / (scene + ".db")).string()), shot);
    int status = run(onDisplay(script + "\n"));
    if (status != 0 && output().find("without the client") != std::string::npos) GTEST_SKIP() << "busgame has no window";
    if (status != 0 && output().find("unknown component type") != std::string::npos)
      GTEST_SKIP() << "this build leaves out classes the scenes use";
    ASSERT_EQ(status, 0) << scene << ": " << output();
    EXPECT_NE(output().find("frames="), std::string::npos) << scene << ": no frame figures; " << output();
    EXPECT_NE(output().find(" median_ms="), std::string::npos) << output();
    Picture p;
    ASSERT_TRUE(p.load(shot)) << scene << ": no screenshot; " << output();
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    EXPECT_GT(p.colours(), 24u) << scene << " looks like one flat colour";
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i], p.rgb) << scene << " looks like another scene";
    seen.push_back(p.rgb);
  }
}

// A rect of the main menu in reference pixels (the window is 1280x720, so
// the same in window pixels), from the scene file.
struct Box {
  double x = 0, y = 0, w = 1280, h = 720;
};
bool findRect(const nlohmann::json& o, const std::string& id, Box parent, Box& out) {
  Box mine = parent;
  for (auto& c : o.value("components", nlohmann::json::array()))
    if (c.value("type", "") == "UiRect") {
      auto v = [&](const char* k, int i, double d) { return c.contains(k) ? c[k][i].get<double>() : d; };
      if (c.value("stretch", false)) {
        mine = {parent.x + v("pos", 0, 0), parent.y + v("pos", 1, 0), parent.w, parent.h};
      } else {
        double ax = parent.x + v("anchor", 0, 0.5) * parent.w + v("pos", 0, 0);
        double ay = parent.y + v("anchor", 1, 0.5) * parent.h + v("pos", 1, 0);
        double w = v("size", 0, 100), h = v("size", 1, 100);
        mine = {ax - v("pivot", 0, 0.5) * w, ay - v("pivot", 1, 0.5) * h, w, h};
      }
    }
  if (o.value("id", "") == id) {
    out = mine;
    return true;
  }
  for (auto& ch : o.value("children", nlohmann::json::array()))
    if (findRect(ch, id, mine, out)) return true;
  return false;
}

TEST_F(WindowTest, ARealClickOnTheSettingsButtonOpensItsPanel) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::ifstream in(fs::path(BUSGAME_CONTENT_DIR) / "scenes" / "Main.json");
  auto scene = nlohmann::json::parse(in, nullptr, false);
  Box button, dialog;
  bool found = false;
  for (auto& o : scene.value("objects", nlohmann::json::array())) found = findRect(o, "mainBtn0", {}, button) || found;
  for (auto& o : scene.value("objects", nlohmann::json::array())) findRect(o, "settingsDialog", {}, dialog);
  if (!found || dialog.w >= 1280) GTEST_SKIP() << "the main menu has no settings button and dialog";

  // A player who has saved a name: the menu opens without the name dialog.
  fs::path store = dir / "store.db";
  std::ofstream(dir / "name.txt") << "setpref int PF_Panel 10\nquit\n";
  int status = run(quoted(BUSGAME_BINARY) + " --headless --script " + quoted((dir / "name.txt").string()) + " --store " +
                   quoted(store.string()) + " >" + quoted((dir / "out.txt").string()) + " 2>&1");
  if (status != 0 && output().find("unknown component type") != std::string::npos)
    GTEST_SKIP() << "this build leaves out classes the scenes use";
  ASSERT_EQ(status, 0) << output();

  auto session = [&](bool click, const fs::path& shot) {
    std::string s = game("--scene Main --quit-after 6 --store " + quoted(store.string()), shot) + " &\n";
    s += "pid=$!\n"
         "win=\n"
         "for i in $(seq 100); do win=$(xdotool search --onlyvisible --name 'Bus Simulator' 2>/dev/null | head -n 1); "
         "[ -n \"$win\" ] && break; sleep 0.1; done\n"
         "sleep 2\n";
    // The pointer moves there, then the button goes down and up on the window.
    // The virtual display now and then loses a click, so it clicks three
    // times: once the dialog is open its blocking shade takes the others.
    if (click)
      s += "xdotool mousemove --window \"$win\" " + std::to_string(int(button.x + button.w / 2)) + " " +
           std::to_string(int(button.y + button.h / 2)) +
           "\nfor k in 1 2 3; do sleep 0.4; xdotool click --window \"$win\" 1; done\n";
    s += "wait $pid\n";
    return run(onDisplay(s));
  };
  fs::path before = dir / "before.png", after = dir / "after.png";
  ASSERT_EQ(session(false, before), 0) << output();
  ASSERT_EQ(session(true, after), 0) << output();
  if (std::getenv("BUSGAME_TRACE_INPUT")) std::cerr << output();
  Picture a, b;
  ASSERT_TRUE(a.load(before) && b.load(after)) << output();
  // A patch inside the dialog, clear of its labels, has the dialog's own colour
  // once it is open; the menu's settings button (#5c6b7a) was there before and
  // is gone behind the dialog's shade after.
  // (Its bottom right: the bottom-left advert may cover the other corner.)
  auto inside = b.mean(int(dialog.x + dialog.w - 24), int(dialog.y + dialog.h - 24), 16, 16);
  const double dialogColour[3] = {0x16, 0x30, 0x4f}, buttonColour[3] = {0x5c, 0x6b, 0x7a};
  auto buttonBefore = a.mean(int(button.x + 4), int(button.y + 4), 8, 8);
  auto buttonAfter = b.mean(int(button.x + 4), int(button.y + 4), 8, 8);
  double moved = 0;
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(inside[size_t(c)], dialogColour[c], 24) << "the settings dialog did not open";
    EXPECT_NEAR(buttonBefore[size_t(c)], buttonColour[c], 24) << "the menu was not showing before the click";
    moved = std::max(moved, std::abs(buttonAfter[size_t(c)] - buttonColour[c]));
  }
  EXPECT_GT(moved, 40) << "the menu still shows after the click";
}

// Escape stands for the level's pause button, and while paused for its
// resume button: real key presses on the window of a Mode 1 level.
TEST_F(WindowTest, EscapePausesTheLevelAndEscapeAgainResumesIt) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::ifstream in(fs::path(BUSGAME_CONTENT_DIR) / "scenes" / "Mode1.json");
  auto scene = nlohmann::json::parse(in, nullptr, false);
  Box dialog;
  for (auto& o : scene.value("objects", nlohmann::json::array())) findRect(o, "pauseDialog", {}, dialog);
  if (dialog.w >= 1280) GTEST_SKIP() << "Mode 1 has no pause dialog";

  // The pause goes through the ad break first (overlay, advert, about 7 s)
  // and so does the resume. A press that comes while one of them covers the
  // level finds its buttons under the blocking loading panel and does
  // nothing, so each step presses three times over 4 s (the level may still
  // be opening at the first), and the pictures are taken well after.
  auto session = [&](bool resume, double quitAfter, const fs::path& shot) {
    std::string s = game("--scene Mode1 --quit-after " + std::to_string(quitAfter) + " --store " +
                             quoted((dir / "pause.db").string()),
                         shot) +
                    " &\n";
    s += "pid=$!\n"
         "win=\n"
         "for i in $(seq 100); do win=$(xdotool search --onlyvisible --name 'Bus Simulator' 2>/dev/null | head -n 1); "
         "[ -n \"$win\" ] && break; sleep 0.1; done\n"
         "sleep 8\n"
         "for k in 1 2 3; do sleep 2; xdotool key --window \"$win\" Escape; done\n";
    if (resume) s += "sleep 10\nfor k in 1 2 3; do sleep 2; xdotool key --window \"$win\" Escape; done\n";
    s += "wait $pid\n";
    return run(onDisplay(s));
  };
  // A first short run fills the drawing's shader cache, so that the slow
  // first frames of a fresh machine do not hold the level's clock back
  // while the presses come.
  fs::path paused = dir / "paused.png", resumed = dir / "resumed.png";
  run(onDisplay(game("--scene Mode1 --quit-after 2 --store " + quoted((dir / "warm.db").string()), dir / "warm.png") +
                "\n"));
  int status = session(false, 28, paused);
  if (status != 0 && output().find("unknown component type") != std::string::npos)
    GTEST_SKIP() << "this build leaves out classes the scenes use";
  ASSERT_EQ(status, 0) << output();
  ASSERT_EQ(session(true, 44, resumed), 0) << output();
  Picture a, b;
  ASSERT_TRUE(a.load(paused) && b.load(resumed)) << output();
  // A patch of the dialog clear of its buttons (bottom left corner).
  auto inPaused = a.mean(int(dialog.x + 10), int(dialog.y + dialog.h - 30), 16, 16);
  auto inResumed = b.mean(int(dialog.x + 10), int(dialog.y + dialog.h - 30), 16, 16);
  const double dialogColour[3] = {0x16, 0x30, 0x4f};
  double away = 0;
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(inPaused[size_t(c)], dialogColour[c], 24) << "Escape did not pause the level";
    away = std::max(away, std::abs(inResumed[size_t(c)] - dialogColour[c]));
  }
  EXPECT_GT(away, 30) << "the pause dialog still shows after the second Escape";
}

}  // namespace
