/*
 * Drives a level scene with the autopilot until the store shows the level as completed, and chains
 * such drives into a soak run. A drive writes the shared selections, takes the given world or
 * launches one, notes the store's progress, loads the scene and steps frames until completion or a
 * limit. The world travels by ownership: it goes into the drive, comes back in the result, and the
 * soak loop hands it to the next drive, so the store and log carry over from level to level.
 */
#include "app/LevelRunner.h"

#include <cstdio>
#include <fstream>

#include "app/TrafficWatch.h"
#include "modes/ModeLevels.h"
#include "modes/RouteDriving.h"
#include "sim/vehicle/RouteDriver.h"
#include "sim/vehicle/RouteRecovery.h"
#include "sim/vehicle/VehicleController.h"
#include "state/Keys.h"
#include "state/Selections.h"

namespace game {

int modeOfScene(const std::string& scene) {
  if (scene == "Mode1") return 1;
  if (scene == "Mode2") return 2;
  if (scene == "Mode3") return 3;
  return 0;
}

// Any mode other than 1 or 2 gets mode 3's key, so the mode must be checked first, as driveLevel
// does by turning away 0.
std::string completionKey(int mode, int level) {
  const keys::ModeProgress& m = mode == 1 ? keys::kMode1 : mode == 2 ? keys::kMode2 : keys::kMode3;
  return keys::indexed(m.unlockPrefix, level);
}

std::string LevelResult::line() const {
  if (!completed) return "not completed: " + reason;
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", gameSeconds);
  return "completed " + std::to_string(mode) + " " + std::to_string(level) + " in " + secs;
}

LevelResult driveLevel(const LevelRun& run, std::unique_ptr<engine::World> w) {
  LevelResult r;
  r.mode = modeOfScene(run.scene);
  r.level = run.level;
  if (r.mode == 0) {
    r.reason = "'" + run.scene + "' is not a level scene";
    return r;
  }
  selections::vehicle = run.vehicle;
  (r.mode == 1 ? selections::levelMode1 : r.mode == 2 ? selections::levelMode2 : selections::levelMode3) = run.level;
  if (!w) {
    LaunchOptions lo = run.launch;
    // Without a scene, launch stops after the launch scene's first frame, so a new world and a
    // given one both load the level below, after the progress is noted.
    lo.scene.clear();
    std::string err;
    w = launch(lo, err);
    if (!w) {
      r.reason = err;
      return r;
    }
  }
  const std::string key = completionKey(r.mode, run.level);
  // The level's start reads the traffic setting.
  if (run.traffic) w->store().setInt(keys::kTraffic, keys::kTrafficOn);
  // A level completed before is told by the third currency every completion
  // pays (the store's progress is never reset here).
  engine::Store& store = w->store();
  // Both values must be read before the level runs. On a replay with 5 diamonds the key is already
  // set, so done() stays false until the count passes 5.
  const bool before = store.getInt(key) == keys::kUnlocked;
  const int32_t diamonds = store.getInt(keys::kDiamonds);
  auto done = [&] { return store.getInt(key) == keys::kUnlocked && (!before || store.getInt(keys::kDiamonds) > diamonds); };
  w->setTimeScale(1);
  w->loadScene(run.scene);
  if (!runUntilLoaded(*w, run.scene)) {
    r.reason = w->lastLoadError().empty() ? "'" + run.scene + "' did not load" : w->lastLoadError();
    r.world = std::move(w);
    return r;
  }
  r.levels = levelsInScene(*w);
  engine::RouteDriver ap(*w);
  ap.pressWhenShown = routeDriverPresses();
  if (run.throttleOnly) ap.style = engine::RouteDriver::Style::ThrottleOnly;
  ap.attach();
  TrafficWatch traffic(*w);
  // The total keeps running across drives, so this drive's share is the difference.
  const uint64_t recoveredBefore = engine::RouteRecovery::total();
  const double start = w->time();
  // Frames with the clock stopped (a panel that waits for a press) count
  // against the limit too, at the frame time.
  const long maxFrames = static_cast<long>(run.limit / w->fixedFrameTime()) + 600;
  // With a limit of 600 s at 60 frames a second this allows about 36600 frames.
  long frames = 0;
  while (!done() && w->time() - start < run.limit && frames < maxFrames) {
    w->frame();
    ++frames;
    traffic.look();
    if (run.eachFrame) run.eachFrame(*w);
  }
  r.gameSeconds = w->time() - start;
  r.deadlocks = traffic.deadlocks();
  r.recoveries = static_cast<int>(engine::RouteRecovery::total() - recoveredBefore);
  // Asked again after the loop, so a completion on the very last allowed frame still counts.
  r.completed = done();
  if (!r.completed) {
    engine::VehicleController* v = ap.vehicle();
    engine::Vec3 p = v ? v->object().position() : engine::Vec3{};
    char where[96];
    std::snprintf(where, sizeof where, " at route point %d, bus at (%.1f, %.1f)", ap.nextPoint(), p.x, p.z);
    r.reason = "level " + std::to_string(run.level) + " of " + run.scene + " not completed within " +
               std::to_string(static_cast<int>(run.limit)) + " s: autopilot " + ap.state() + where;
    if (!w->lastError().empty()) r.reason += "; last error: " + w->lastError();
  }
  ap.detach();
  r.world = std::move(w);
  return r;
}

namespace {
// The second number in statm is resident pages, counted here as 4 KB each: 250 pages give 1000. An
// unreadable file gives 0.
long residentKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(in >> pages >> resident)) return 0;
  return resident * 4;
}
}  // namespace

SoakResult soak(double gameSeconds, const LaunchOptions& launch, const std::function<void(const LevelResult&)>& each) {
  SoakResult s;
  std::unique_ptr<engine::World> w;
  int mode = 1, level = 0;
  while (s.gameSeconds < gameSeconds) {
    LevelRun run;
    run.scene = "Mode" + std::to_string(mode);
    run.level = level;
    run.vehicle = s.played % 3;
    run.traffic = s.played % 2 == 1;
    run.launch = launch;
    LevelResult r = driveLevel(run, std::move(w));
    ++s.played;
    s.gameSeconds += r.gameSeconds;
    if (r.completed) ++s.completed;
    else s.failures.push_back(r.reason);
    s.recoveries += r.recoveries;
    s.deadlocks += static_cast<int>(r.deadlocks.size());
    if (each) each(r);
    w = std::move(r.world);
    // A failed load adds no game time, so going on could keep the loop from ever reaching its
    // target.
    if (!w || (!r.completed && r.gameSeconds < 1)) break;  // could not even start
    if (s.played == 1) s.rssStartKb = residentKb();
    if (++level >= r.levels) {
      level = 0;
      // Modes go 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1.
      mode = mode % 3 + 1;
      // Every scene has been loaded once: what grows from here on is kept by mistake.
      if (mode == 1 && !s.roundKb) s.roundKb = residentKb();
    }
  }
  // Measured while the last world is still alive, so its memory is included.
  s.rssEndKb = residentKb();
  if (w) s.logErrors = w->log().errorCount();
  selections::reset();
  return s;
}

}  // namespace game
