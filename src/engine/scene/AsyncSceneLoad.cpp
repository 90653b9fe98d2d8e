#include "engine/scene/AsyncSceneLoad.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

namespace {
// Without threads (the browser build) a scene is parsed when its load is
// collected, in the frame that applies it, instead of on a worker.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kDeferredParse = true;
#else
constexpr bool kDeferredParse = false;
#endif
}  // namespace

// The reading and parsing, possibly on a worker thread; shared with it.
struct AsyncSceneLoad::Reader {
  std::future<std::shared_ptr<const nlohmann::json>> json;
  std::string error;
  std::filesystem::path file;
};

AsyncSceneLoad::AsyncSceneLoad(std::shared_ptr<AsyncOperation> op, int index, std::filesystem::path file)
    : op_(std::move(op)), index_(index), reader_(std::make_shared<Reader>()) {
  reader_->file = std::move(file);
  auto reader = reader_;
  std::filesystem::path path = reader->file;
  reader->json = std::async(kDeferredParse ? std::launch::deferred : std::launch::async, [reader, path] {
    std::string error;
    auto j = SceneLoader::read(path, error);
    if (!j) reader->error = error;
    return j;
  });
}

AsyncSceneLoad::~AsyncSceneLoad() = default;

bool AsyncSceneLoad::readIsIn(bool waitForIt) const {
  return phase_ == Phase::Reading && reader_ &&
         (waitForIt || kDeferredParse ||
          reader_->json.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

bool AsyncSceneLoad::collect(const Builder& build, std::string& error) {
  auto j = reader_->json.get();
  error = reader_->error;
  std::shared_ptr<SceneData> data;
  if (j) data = build(*j, reader_->file.string(), error);
  reader_.reset();
  if (!data) {
    phase_ = Phase::Failed;
    op_->failed_ = true;
    return false;
  }
  data_ = std::move(data);
  phase_ = Phase::Climbing;
  return true;
}

std::shared_ptr<SceneData> AsyncSceneLoad::advance(uint64_t frame) {
  AsyncOperation& op = *op_;
  if (phase_ == Phase::Climbing) {
    // Progress climbs over a few frames to exactly 0.9f once the scene is ready.
    op.progress_ = std::min(0.9f, op.progress_ + 0.3f);
    if (op.progress_ > 0.89f) op.progress_ = 0.9f;
    if (op.progress_ == 0.9f) phase_ = Phase::Held;
  }
  // The frame that reaches 0.9f may already allow it.
  if (phase_ == Phase::Held) {
    if (op.allowSceneActivation) {
      phase_ = Phase::Allowed;
      allowedFrame_ = frame;
    }
  } else if (phase_ == Phase::Allowed) {
    if (!op.allowSceneActivation) {
      phase_ = Phase::Held;
    } else if (frame > allowedFrame_) {
      return std::move(data_);
    }
  }
  return nullptr;
}

void AsyncSceneLoad::applied() {
  phase_ = Phase::Done;
  op_->progress_ = 1.0f;
  op_->done_ = true;
}

}  // namespace engine
