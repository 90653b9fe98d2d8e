#pragma once
// An asynchronous scene load: progress rises to exactly 0.9f once the scene
// is ready, and the scene waits there until activation is allowed.
#include <optional>
#include <string>

namespace engine {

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
  friend class World;           // names the scene, fails a load of no scene
  friend class AsyncSceneLoad;  // moves the load on
  std::string scene_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
  std::optional<float> forced_;
};

}  // namespace engine
