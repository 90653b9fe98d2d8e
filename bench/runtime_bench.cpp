// The cost of a frame, of scene loading and of timed work on the runtime.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "state/CompletionRecord.h"

using namespace engine;

namespace {

// Gives the frame benchmark a cheap per-frame update: one local rotation, scaled by the frame's
// time.
class Spinner : public Behaviour {
 public:
  float speed = 30;
  void update() override { object().rotateLocal({0, 1, 0}, speed * world().deltaTime()); }
  static void bind(ClassBuilder<Spinner>& b) { b.field("speed", &Spinner::speed); }
};
ENGINE_REGISTER_AS(Spinner, "BenchSpinner")

std::filesystem::path makeContent(int objects) {
  // The object count is part of the folder's name, so contents of different sizes never overwrite
  // each other; a second run of one size writes the same files again.
  auto dir = std::filesystem::temp_directory_path() / ("busgame-bench-" + std::to_string(objects));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "game.json") << R"({"vehicles": 3})";
  nlohmann::json scene;
  scene["name"] = "Bench";
  auto& list = scene["objects"] = nlohmann::json::array();
  for (int i = 0; i < objects; ++i) {
    nlohmann::json o = {{"name", "o" + std::to_string(i)}, {"pos", {i * 2.0, 0, 0}}};
    o["components"] = nlohmann::json::array({{{"type", "MeshRenderer"}, {"shape", "box"}}});
    if (i % 20 < 3) o["components"].push_back({{"type", "BenchSpinner"}});  // 300 per 2,000
    // These have i ending in 5 and the spinners have i % 20 below 3, so no object is both: 2,000
    // objects give 200 volumes that never turn.
    if (i % 10 == 5) o["components"].push_back({{"type", "BoxCollider"}, {"trigger", true}});  // still volumes
    // One child each, so a count of 2,000 puts 4,000 objects in the scene.
    o["children"] = nlohmann::json::array({{{"name", "c"}, {"pos", {0, 1, 0}}}});
    list.push_back(o);
  }
  std::ofstream(dir / "scenes" / "Bench.json") << scene.dump(1);
  return dir;
}

std::unique_ptr<World> makeWorld(const std::filesystem::path& dir) {
  WorldOptions o;
  o.buildList = SceneTable({"Bench"});
  o.contentDir = dir;
  return std::make_unique<World>(std::move(o));
}

void BM_Frame(benchmark::State& state) {
  auto dir = makeContent(static_cast<int>(state.range(0)));
  auto w = makeWorld(dir);
  w->loadSceneNow("Bench");
  // The first frame after the load runs outside the timed loop, so its one-time work does not
  // count.
  w->frame();
  for (auto _ : state) w->frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad(benchmark::State& state) {
  auto dir = makeContent(static_cast<int>(state.range(0)));
  auto w = makeWorld(dir);
  // Every pass loads the scene into the same world; making the world and writing the files are not
  // timed.
  for (auto _ : state) benchmark::DoNotOptimize(w->loadSceneNow("Bench"));
}
BENCHMARK(BM_SceneLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

class Ticker : public Behaviour {
 public:
  int32_t n = 0;
  // Each call schedules the next one, so a single direct call keeps it going. The invoke goes by
  // name, which is why bind registers the operation.
  void Tick() { ++n; invoke("Tick", 0.05); }
  Sequence Loop() {
    for (;;) co_await wait(0.1);
  }
  static void bind(ClassBuilder<Ticker>& b) { b.op("Tick", &Ticker::Tick); }
};
ENGINE_REGISTER_AS(Ticker, "BenchTicker")

void BM_TimedWork(benchmark::State& state) {
  auto dir = makeContent(1);
  auto w = makeWorld(dir);
  w->loadSceneNow("Bench");
  Object& o = w->createObject("tickers");
  for (int i = 0; i < state.range(0); ++i) {
    auto& t = o.add<Ticker>();
    // Every ticker carries two kinds of timed work: the repeating invoke begun here and the
    // endless sequence begun below.
    t.Tick();
    t.startSequence("Loop", t.Loop());
  }
  for (auto _ : state) w->frame();
}
BENCHMARK(BM_TimedWork)->Arg(100)->Arg(1000);

// A completion record (ten keys) committed durably to a store file.
void BM_CompletionRecordCommit(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "busgame-bench-store";
  // Starts from an empty folder, so keys left by an earlier run do not change the cost.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Store store(dir / "store.db");
  int level = 0;
  for (auto _ : state) {
    game::recordCompletion(store, game::keys::kMode1, level++ % 4);
    // The level number repeats after four passes, but this value grows on each one, so every
    // commit has a change to write.
    store.setInt("Vehicle1", level);
    if (!store.commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_CompletionRecordCommit)->Unit(benchmark::kMillisecond);

}  // namespace
