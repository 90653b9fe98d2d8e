// The store's two hot paths: a read, which every behaviour may do every
// frame, and the end-of-frame commit of a handful of changed keys (one
// transaction with a full sync of the log).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace {

std::vector<std::string> makeKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("UnlockLevelM" + std::to_string(i % 3) + std::to_string(i));
  return keys;
}

void BM_GetInt_1000Keys(benchmark::State& state) {
  engine::Store store;
  const auto keys = makeKeys(1000);
  for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int32_t>(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_GetInt_1000Keys);

void BM_Commit_10ChangedKeys(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "busgame-store-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const fs::path dir = tmpl;
  {
    engine::Store store(dir / "store.db");
    const auto keys = makeKeys(1000);
    for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int32_t>(i));
    if (!store.commit()) state.SkipWithError("initial commit failed");
    int32_t round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      ++round;
      for (size_t k = 0; k < 10; ++k)
        store.setInt(keys[(static_cast<size_t>(round) * 10 + k) % keys.size()], -round);
      state.ResumeTiming();
      if (!store.commit()) state.SkipWithError("commit failed");
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Commit_10ChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
