#pragma once
// The load behind an AsyncOperation, stepped by the world at the end of
// every frame until it is done or has failed:
//
//   Reading   the scene file is read and parsed, on a worker thread where
//             there are threads, when the load is collected where not
//   Climbing  the scene is built; the progress climbs over a few frames
//   Held      the progress is exactly 0.9f; the scene waits for
//             allowSceneActivation
//   Allowed   activation was allowed at the end of one frame; the scene is
//             applied at the end of the next, if it still is allowed then
//   Done      applied, progress 1
//   Failed    the file could not be read or the scene was refused
//
// The world builds and applies the scene; this only keeps the phase.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class AsyncOperation;
struct SceneData;

class AsyncSceneLoad {
 public:
  enum class Phase { Reading, Climbing, Held, Allowed, Done, Failed };

  // Starts reading `file`, the scene of build index `index`.
  AsyncSceneLoad(std::shared_ptr<AsyncOperation> op, int index, std::filesystem::path file);
  ~AsyncSceneLoad();  // waits for a reader still at work
  AsyncSceneLoad(const AsyncSceneLoad&) = delete;
  AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

  Phase phase() const { return phase_; }
  const std::shared_ptr<AsyncOperation>& operation() const { return op_; }
  int index() const { return index_; }

  // Reading: whether the parsed file can be collected now. `waitForIt`:
  // collecting waits for the reader (headless frames are not real time, so
  // a load takes the same frames on every machine).
  bool readIsIn(bool waitForIt) const;

  using Builder = std::function<std::shared_ptr<SceneData>(const nlohmann::json& scene, const std::string& file,
                                                           std::string& error)>;
  // Reading: takes the parsed file and has `build` build it; Climbing when
  // it was built, Failed with `error` when it was not.
  bool collect(const Builder& build, std::string& error);

  // One frame's end while Climbing, Held or Allowed, at frame `frame`:
  // the scene to apply now, once, or null.
  std::shared_ptr<SceneData> advance(uint64_t frame);
  // The scene handed out by advance() is applied.
  void applied();

 private:
  struct Reader;

  std::shared_ptr<AsyncOperation> op_;
  int index_;
  std::shared_ptr<Reader> reader_;
  Phase phase_ = Phase::Reading;
  std::shared_ptr<SceneData> data_;
  uint64_t allowedFrame_ = 0;  // Allowed: the frame whose end allowed it
};

}  // namespace engine
