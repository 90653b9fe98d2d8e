#pragma once
// An asynchronous scene load: progress rises to exactly 0.9f once the scene
// is ready, and the scene waits there until activation is allowed.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct SceneData;

class AsyncOperation {
 public:
  float progress() const { return forced_ ? *forced_ : progress_; }
  bool isDone() const { return done_; }
  // The scene could not be read or was refused; it will never be done.
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

  // Tests hold the reported progress at a value of their choosing.
  void forceProgress(std::optional<float> p) { forced_ = p; }

 private:
  friend class World;
  std::string scene_;
  int index_ = -1;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  long long allowedFrame_ = -1;
  std::optional<float> forced_;
  std::shared_ptr<SceneData> data_;
  std::shared_ptr<std::atomic<bool>> parsed_;
};

}  // namespace engine
