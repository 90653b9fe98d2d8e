#pragma once
// The runtime: owns the scene objects, runs the frame, loads scenes, keeps
// time, and holds the platform services. One World is current at a time.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Need.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneTable.h"
#include "engine/services/Ads.h"
#include "engine/services/App.h"
#include "engine/services/DebugLog.h"
#include "engine/services/Input.h"
#include "engine/store/Store.h"
#include "engine/time/Scheduler.h"

namespace engine {

class Physics;
class StaticCasts;
class AsyncSceneLoad;
struct SceneData;

struct WorldOptions {
  SceneTable buildList;
  std::filesystem::path contentDir;   // holds scenes/<Name>.json and game.json
  std::filesystem::path storePath;    // empty: an in-memory store
  double frameTime = 1.0 / 60.0;      // headless fixed frame time
  bool adsNetwork = true;             // false: no advert ever loads
  bool headless = true;
};

class World {
 public:
  explicit World(WorldOptions options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static World* currentOrNull();

  // --- the loop ---
  // One frame of the fixed frame time, or of `dt` seconds (windowed).
  void frame();
  void frame(double dt);
  uint64_t frameCount() const { return frame_; }
  // Steps 6's hook: the windowed client draws here.
  std::function<void()> onDraw;
  // Step 1's hook: input delivery (the client's events, the autopilot).
  std::function<void()> onInput;

  // --- time ---
  double time() const { return scaledClock_; }          // scaled seconds
  double unscaledTime() const { return unscaledClock_; }
  float deltaTime() const { return dt_; }                // scaled frame time
  float unscaledDeltaTime() const { return unscaledDt_; }
  float timeScale() const { return timeScale_; }
  // Takes effect from the next frame.
  void setTimeScale(float s);
  // The scale the next frame runs at: what the game last set.
  float requestedTimeScale() const { return nextTimeScale_; }
  double fixedFrameTime() const { return options_.frameTime; }
  void setFixedFrameTime(double t) { options_.frameTime = t; }
  static constexpr double kFixedStep = 0.02;
  // At most this many physics steps in one frame (a second of them).
  static constexpr int kMaxFixedSteps = 50;

  // --- scenes ---
  const SceneTable& buildList() const { return options_.buildList; }
  // Replaces the current scene at the end of this frame.
  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  int activeSceneIndex() const { return sceneIndex_; }
  const std::string& activeSceneName() const { return sceneName_; }
  // Applies a load at once, outside any frame (tests and the console start).
  bool loadSceneNow(const std::string& name);
  bool loadPending() const { return pendingLoad_ >= 0; }
  // The last scene refused on load, and why (empty when none).
  const std::string& lastLoadError() const { return lastLoadError_; }
  // The asynchronous load under way or refused, until another starts.
  std::shared_ptr<AsyncOperation> pendingAsync() const;
  // A count content/game.json gives (its integer entries, such as how many
  // vehicles the garage holds); 0 for one it does not give.
  int contentCount(std::string_view name) const;
  const std::filesystem::path& contentDir() const { return options_.contentDir; }

  // --- objects ---
  Object* instantiate(const Prefab& prefab, Vec3 position, Quat rotation);
  // Builds an object tree in code, attached as a root at the end of the scene.
  Object& createObject(const std::string& name);
  void destroy(Object* o);
  void dontDestroyOnLoad(Object* o);
  // Every object in scene order: persistent, scene, copies; depth first.
  void forEachObject(const std::function<void(Object&)>& fn) const;
  std::vector<Object*> objects() const;
  Object* findByName(const std::string& name) const;
  Object* findById(const std::string& contentId) const;
  Object* findActiveWithTag(const std::string& tag) const;
  template <class C> std::vector<C*> findAll() const {
    std::vector<C*> out;
    forEachObject([&](Object& o) {
      for (auto& c : o.components())
        if (auto* p = dynamic_cast<C*>(c.get())) out.push_back(p);
    });
    return out;
  }
  template <class C> C* findFirst() const {
    auto all = findAll<C>();
    for (auto* c : all)
      if (c->object().activeInHierarchy()) return c;
    return all.empty() ? nullptr : all.front();
  }

  // --- services ---
  Store& store() { return *store_; }
  Scheduler& scheduler() { return scheduler_; }
  Physics& physics() { return *physics_; }
  // Ray and sphere casts against what stands still (engine/physics/StaticCasts.h).
  StaticCasts& casts() { return *casts_; }
  const StaticCasts& casts() const { return *casts_; }
  Ads& ads() { return ads_; }
  App& app() { return app_; }
  DebugLog& log() { return log_; }
  Input& input() { return input_; }
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v) { listenerVolume_ = v; }
  bool headless() const { return options_.headless; }

  // --- handlers ---
  // Runs a handler; a ScriptError (or any exception) ends it, is logged with
  // scene, object, class and operation, and false is returned.
  template <class F> bool guard(const Component* c, const char* op, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      reportError(c, op, e);
      return false;
    }
  }
  void reportError(const Component* c, const char* op, const std::exception& e);
  std::string lastError() const { return lastError_; }
  // Calls a registered operation by name, as a control or a delayed call does.
  bool callOperation(Component& c, const std::string& op, const struct OpArg& arg);

  // --- used by objects and behaviours ---
  void onActivated(const std::vector<Object*>& nowActive);
  void onDeactivated(const std::vector<Object*>& nowInactive);
  void onComponentEnabled(Component& c, bool enabled);
  void onComponentAdded(Object& o, Component& c);
  void structureChanged() { orderDirty_ = true; }
  void resumeSequence(co::coroutine_handle<> h, const std::shared_ptr<SequenceState>& st);

 private:
  void runFrame(double dt);
  void runStarts();
  void runUpdates(bool late);
  void endOfFrame();
  void applyPendingLoad();
  void advanceAsyncLoad();
  void sceneRefused(const std::string& name, const std::string& error);
  void applySceneLoad(int index, std::shared_ptr<SceneData> data);
  void removeDestroyed();
  void destroyTree(Object& o);
  void rebuildOrder();
  void awakeTree(const std::vector<Object*>& objects);
  std::shared_ptr<SceneData> readScene(int index, std::string& error);
  std::shared_ptr<SceneData> buildScene(const nlohmann::json& j, const std::string& file, std::string& error);

  WorldOptions options_;
  std::unique_ptr<Store> store_;
  Scheduler scheduler_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<StaticCasts> casts_;
  Ads ads_;
  App app_;
  DebugLog log_;
  Input input_;
  float listenerVolume_ = 1.0f;
  ContentCounts contentCounts_;

  std::vector<std::unique_ptr<Object>> persistent_, scene_, spawned_;
  std::vector<Behaviour*> order_;  // behaviours in scene order
  std::vector<Behaviour*> updateOrder_, fixedOrder_, lateOrder_;  // those with each hook
  bool orderDirty_ = true;
  bool startsPending_ = true;  // something may have become ready to start
  std::vector<Behaviour*> startQueue_;
  bool anyDestroyed_ = false;
  std::shared_ptr<SceneData> sceneData_;  // ids of the active scene's objects

  uint64_t frame_ = 0;
  double scaledClock_ = 0, unscaledClock_ = 0, fixedAccumulator_ = 0;
  float dt_ = 0, unscaledDt_ = 0;
  float timeScale_ = 1.0f, nextTimeScale_ = 1.0f;

  int sceneIndex_ = -1;
  std::string sceneName_;
  int pendingLoad_ = -1;
  // Kept as a shared pointer: the scene it applies may start the next load.
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
  std::string lastLoadError_, lastError_;
  World* previous_ = nullptr;  // the world current when this one was made
};

// Shorthand for the current world.
inline World& world() { return World::current(); }

}  // namespace engine
