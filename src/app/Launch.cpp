#include "app/Launch.h"

#include <cstdlib>

#include "state/Scenes.h"

namespace game {

std::filesystem::path defaultContentDir() {
  if (const char* env = std::getenv("BUSGAME_CONTENT"); env && *env) return env;
  // Next to the executable when installed, else the source tree's.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "content";
    if (std::filesystem::exists(beside / "game.json")) return beside;
  }
  return BUSGAME_CONTENT_DIR;
}

bool runUntilLoaded(engine::World& w, const std::string& name, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    bool wasThere = w.activeSceneName() == name && !w.loadPending();
    w.frame();
    if (wasThere) return true;
    if (!w.lastLoadError().empty() && !w.loadPending() && w.activeSceneName() != name) return false;
  }
  return false;
}

std::unique_ptr<engine::World> launch(const LaunchOptions& o, std::string& error) {
  engine::WorldOptions wo;
  wo.buildList = buildList();
  wo.contentDir = o.content.empty() ? defaultContentDir() : o.content;
  wo.storePath = o.memoryStore ? std::filesystem::path() : (o.store.empty() ? engine::Store::defaultPath(kGameName) : o.store);
  wo.frameTime = o.fps > 0 ? 1.0 / o.fps : 1.0 / 60;
  wo.adsNetwork = o.adsNetwork;
  wo.headless = o.headless;
  auto w = std::make_unique<engine::World>(std::move(wo));
  if (o.logEcho) {
    w->log().echo = o.logEcho;
    for (const std::string& line : w->log().all()) o.logEcho(line);
  }
  // The player learns at start when progress is not read or saved as usual
  // (another game running, a read-only or full disk, a locked file).
  if (const engine::Store& store = w->store(); store.health() != engine::Store::Health::Ok)
    w->log().write("warning: " + store.healthMessage());
  w->ads().preload();
  const std::string& first = w->buildList().name(0);
  if (!w->loadSceneNow(first)) {
    error = w->lastLoadError();
    return nullptr;
  }
  w->frame();  // the launch scene's first frame: its starts and per-launch writes
  if (!o.scene.empty() && o.scene != first) {
    if (!w->buildList().contains(o.scene)) {
      error = "no scene named '" + o.scene + "'";
      return nullptr;
    }
    w->loadScene(o.scene);
    // The load applies at the end of the next frame; then one frame for starts.
    w->frame();
    if (w->activeSceneName() != o.scene) {
      error = w->lastLoadError().empty() ? "scene '" + o.scene + "' did not load" : w->lastLoadError();
      return nullptr;
    }
    w->frame();
  }
  return w;
}

}  // namespace game
