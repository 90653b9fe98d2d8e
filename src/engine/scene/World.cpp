/*
 * Drives the frame and the life cycle of scene objects. runFrame() takes each frame through input,
 * starts, physics steps, updates, timed work, late updates and drawing, and endOfFrame() then
 * frees destroyed objects, swaps scenes and saves the store. Objects are owned by three lists of
 * roots, from which rebuildOrder() derives flat lists of raw behaviour pointers; code that adds,
 * moves or frees objects must set orderDirty_ so those lists are not used stale. Destruction and
 * ordinary scene loads are therefore only requested during a frame and carried out at its end.
 * Component hooks run through guard(), so an exception ends one handler and not the frame.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/physics/Physics.h"
#include "engine/physics/StaticCasts.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/AsyncSceneLoad.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

namespace {
// Not an owner. The World constructor and CurrentWorldScope set it, and the World destructor makes
// sure it stops pointing at the world that goes.
World* g_current = nullptr;

// Makes a world the current one for a scope: what is built or run for it
// meanwhile finds it through world(). At the end of the scope `after`
// becomes current, by default the world that was current before.
class CurrentWorldScope {
 public:
  // The default argument is evaluated at the call, before the body overwrites g_current, so it
  // captures the outer world and nested scopes unwind in turn.
  explicit CurrentWorldScope(World* w, World* after = g_current) : after_(after) { g_current = w; }
  ~CurrentWorldScope() { g_current = after_; }
  CurrentWorldScope(const CurrentWorldScope&) = delete;
  CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

 private:
  World* after_;
};

// A missing file, broken JSON or a top level that is not an object gives an empty map, and
// contentCount() then answers 0 for any name.
ContentCounts readContentCounts(const std::filesystem::path& dir) {
  ContentCounts counts;
  std::ifstream in(dir / "game.json");
  if (!in) return counts;
  // The false argument turns off parse exceptions: bad input comes back as a discarded value,
  // which fails the is_object() test below.
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return counts;
  // Counts the content can hold; an entry that is no whole number counts as none.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_number_integer())
      counts[it.key()] = static_cast<int>(std::clamp<int64_t>(it.value().get<int64_t>(), 0, 1000));
  // With entries of 12, 1500, -3 and 2.5, the map holds 12, 1000 and 0, and the last entry is left
  // out.
  return counts;
}
}  // namespace

// ads_ reads options_, not the parameter, which has been moved from by then; this relies on
// options_ being declared first. The store is made in the body because its callback writes to
// log_, a member declared after store_.
World::World(WorldOptions options) : options_(std::move(options)), ads_(options_.adsNetwork) {
  store_ = std::make_unique<Store>(options_.storePath, [this](const std::string& m) { log_.write(m); });
  physics_ = Physics::create();
  casts_ = std::make_unique<StaticCasts>();
  contentCounts_ = readContentCounts(options_.contentDir);
  // Saved before the overwrite so the destructor can bring the outer world back. From here on the
  // new world stays current without any scope.
  previous_ = g_current;
  g_current = this;
}

int World::contentCount(std::string_view name) const {
  auto it = contentCounts_.find(name);
  return it == contentCounts_.end() ? 0 : it->second;
}

// The scope ends with this body, so OnDestroy handlers still find this world through world(),
// while g_current no longer points at it once its members are destroyed.
World::~World() {
  // Afterwards the world current now stays so, unless that is this one: then
  // the world current when this one was made comes back.
  CurrentWorldScope scope(this, g_current == this ? previous_ : g_current);
  // Tear down in scene order; behaviours may still log while going.
  for (auto* list : {&spawned_, &scene_, &persistent_})
    for (auto& o : *list) destroyTree(*o);
  // Freed only after all three lists have been torn down, so an OnDestroy handler can still reach
  // objects of the other trees.
  spawned_.clear();
  scene_.clear();
  persistent_.clear();
  scheduler_.clear();
  // The store logs through log_, which goes before store_ would: close it here.
  store_->commit();
  store_.reset();
}

// Throws when there is no world; code that can do without one uses currentOrNull().
World& World::current() {
  if (!g_current) throw std::logic_error("no world is running");
  return *g_current;
}
World* World::currentOrNull() { return g_current; }

// ---------------------------------------------------------------- the loop

void World::frame() { frame(options_.frameTime); }

void World::frame(double dt) {
  CurrentWorldScope scope(this);
  runFrame(dt);
}

// Negative scales become 0. The value waits in nextTimeScale_ until runFrame() copies it, so the
// handlers of one frame all see the same scale.
void World::setTimeScale(float s) { nextTimeScale_ = std::max(0.0f, s); }

// At dt = 0.02 and scale 0.5 the scaled clock moves 0.01 s and the unscaled clock 0.02 s. Physics
// and timed work follow the scaled clock; adverts tick on the unscaled one, so a scale of 0 does
// not hold them up.
void World::runFrame(double dt) {
  ++frame_;
  timeScale_ = nextTimeScale_;
  unscaledDt_ = static_cast<float>(dt);
  const double scaled = dt * timeScale_;
  dt_ = static_cast<float>(scaled);
  scaledClock_ += scaled;
  unscaledClock_ += dt;
  ads_.tick(unscaledClock_);

  // 1. input
  if (onInput) {
    // A failing input hook is logged without a component, and the rest of the frame still runs.
    try { onInput(); } catch (const std::exception& e) { reportError(nullptr, "input", e); }
  }
  // 2. starts
  runStarts();
  // 3. physics steps
  fixedAccumulator_ += scaled;
  // A frame longer than the steps it may take lets the rest of its time go:
  // the physics falls behind rather than the frame never ending.
  if (fixedAccumulator_ > kMaxFixedSteps * kFixedStep) fixedAccumulator_ = kMaxFixedSteps * kFixedStep;
  // Time short of a step carries over. At 60 frames a second and scale 1, the first frame banks
  // 0.0167 s and takes no step, the second reaches 0.0333 s and takes one, and six frames give
  // five steps. The 1e-9 keeps rounding from delaying a step that is due. A 3 s frame has been cut
  // to 1 s above, which is 50 steps.
  while (fixedAccumulator_ >= kFixedStep - 1e-9) {
    fixedAccumulator_ -= kFixedStep;
    // Checked before each step, because a FixedUpdate of the previous one may have created or
    // destroyed objects.
    if (orderDirty_) rebuildOrder();
    auto order = fixedOrder_;
    for (Behaviour* b : order)
      if (b->started_ && b->isActiveAndEnabled()) guard(b, "FixedUpdate", [&] { b->fixedUpdate(); });
    physics_->step(*this, kFixedStep);
  }
  // 4. update
  runUpdates(false);
  // 5. timed work
  scheduler_.runDue(
      scaledClock_, frame_,
      [this](Behaviour& b, const std::string& op) {
        // The operation is looked up by name when it falls due; a name the class does not register
        // is passed over without a log entry.
        const OpInfo* info = b.classInfo().op(op);
        if (info) guard(&b, op.c_str(), [&] { info->call(b, OpArg{}); });
      },
      [this](co::coroutine_handle<> h, const std::shared_ptr<SequenceState>& st) { resumeSequence(h, st); });
  // 6. late update and drawing
  runUpdates(true);
  // Drawing sees the scene as LateUpdate left it, before endOfFrame() frees objects or swaps the
  // scene.
  if (onDraw) onDraw();
  // 7. end of frame
  endOfFrame();
  input_.endFrame();
}

// Inactive and disabled behaviours are listed too, so each loop over these lists must test
// isActiveAndEnabled() itself. The pointers hold only until objects are freed, which is why
// removeDestroyed() and applySceneLoad() mark the order dirty.
void World::rebuildOrder() {
  startsPending_ = true;
  order_.clear();
  updateOrder_.clear();
  fixedOrder_.clear();
  lateOrder_.clear();
  forEachObject([&](Object& o) {
    for (auto& c : o.components()) {
      if (!c->isBehaviour()) continue;
      auto* b = static_cast<Behaviour*>(c.get());
      const ClassInfo& info = b->classInfo();
      order_.push_back(b);
      if (info.hasUpdate) updateOrder_.push_back(b);
      if (info.hasFixedUpdate) fixedOrder_.push_back(b);
      if (info.hasLateUpdate) lateOrder_.push_back(b);
    }
  });
  orderDirty_ = false;
}

void World::runStarts() {
  // Only an activation, an enable or a new behaviour can make one ready.
  if (!startsPending_) return;
  if (orderDirty_) rebuildOrder();
  // Cleared after rebuildOrder(), which sets it, and before the handlers run: a Start that
  // activates something sets it again, and what this pass misses is started next frame.
  startsPending_ = false;
  auto order = order_;
  for (Behaviour* b : order) {
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not tried again and the behaviour still gets
    // its updates.
    b->started_ = true;
    guard(b, "Start", [&] { b->start(); });
  }
}

// A behaviour that appears after this frame's runStarts() is not started yet, so it is skipped
// here and gets its first Update after its Start next frame.
void World::runUpdates(bool late) {
  if (orderDirty_) rebuildOrder();
  // Walks a copy, so the loop does not depend on the member list while handlers run. Objects
  // destroyed meanwhile stay allocated until endOfFrame(), which keeps their pointers valid.
  auto order = late ? lateOrder_ : updateOrder_;
  for (Behaviour* b : order) {
    if (!b->started_ || !b->isActiveAndEnabled()) continue;
    if (late) guard(b, "LateUpdate", [&] { b->lateUpdate(); });
    else guard(b, "Update", [&] { b->update(); });
  }
}

// Destroyed objects go first, then the plain load, then the asynchronous one. The store is
// committed last, so what the Awake handlers of a new scene change is saved in the same frame.
void World::endOfFrame() {
  removeDestroyed();
  if (pendingLoad_ >= 0) applyPendingLoad();
  if (asyncLoad_) advanceAsyncLoad();
  if (store_->dirty()) store_->commit();
}

void World::applyPendingLoad() {
  int index = pendingLoad_;
  // Cleared before the scene is applied: an Awake there may call loadScene(), and clearing later
  // would lose that request. It is served at the end of the next frame.
  pendingLoad_ = -1;
  std::string error;
  // The new scene is read and built while the old one is still whole, so a refused scene leaves
  // the current one running.
  auto data = readScene(index, error);
  if (data) applySceneLoad(index, data);
  else sceneRefused(options_.buildList.name(index), error);
}

void World::advanceAsyncLoad() {
  // Applying the scene may start the next load: this one is kept to its end.
  std::shared_ptr<AsyncSceneLoad> load = asyncLoad_;
  if (load->readIsIn(options_.headless)) {
    std::string error;
    auto build = [this](const nlohmann::json& j, const std::string& file, std::string& e) {
      return buildScene(j, file, e);
    };
    if (!load->collect(build, error)) sceneRefused(load->operation()->sceneName(), error);
  }
  // Null until the load is ready to be applied. A refused load stays in asyncLoad_, so
  // pendingAsync() keeps returning its operation until another load replaces it.
  if (std::shared_ptr<SceneData> data = load->advance(frame_)) {
    applySceneLoad(load->index(), data);
    load->applied();
    // An Awake of the new scene may have put its own load into asyncLoad_; only the load just
    // applied is dropped.
    if (asyncLoad_ == load) asyncLoad_.reset();
  }
}

void World::sceneRefused(const std::string& name, const std::string& error) {
  lastLoadError_ = error;
  log_.error("scene '" + name + "' refused: " + error);
}

// ---------------------------------------------------------------- scenes

void World::loadScene(const std::string& name) {
  int index = options_.buildList.indexOf(name);
  if (index < 0) {
    log_.error("loadScene: no scene named '" + name + "' in the build list");
    return;
  }
  loadScene(index);
}

void World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= options_.buildList.count()) {
    log_.error("loadScene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  // Only notes the index. A second request in the same frame replaces the first, while a request
  // refused above leaves an earlier one standing.
  pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  const int index = options_.buildList.indexOf(name);
  if (index < 0) {
    log_.error("loadSceneAsync: no scene named '" + name + "' in the build list");
    // The caller gets an operation marked as failed, not null, and a load already under way is
    // left alone.
    op->failed_ = true;
    return op;
  }
  asyncLoad_ = std::make_shared<AsyncSceneLoad>(op, index, options_.contentDir / "scenes" / (name + ".json"));
  return op;
}

std::shared_ptr<AsyncOperation> World::pendingAsync() const {
  return asyncLoad_ ? asyncLoad_->operation() : nullptr;
}

// Used by both the immediate and the asynchronous path, so both check a scene against the same
// counts and build list.
std::shared_ptr<SceneData> World::buildScene(const nlohmann::json& j, const std::string& file, std::string& error) {
  LoadSettings s;
  s.contentCounts = contentCounts_;
  s.sceneExists = [this](const std::string& n) { return options_.buildList.contains(n); };
  // Objects built for a scene belong to this world while they are filled.
  CurrentWorldScope scope(this);
  return SceneLoader::build(j, file, s, error);
}

// The index must be valid, since SceneTable::name() throws out_of_range otherwise; the callers
// take it from the build list or have checked it.
std::shared_ptr<SceneData> World::readScene(int index, std::string& error) {
  const std::string& name = options_.buildList.name(index);
  auto file = options_.contentDir / "scenes" / (name + ".json");
  auto j = SceneLoader::read(file, error);
  if (!j) return nullptr;
  return buildScene(*j, file.string(), error);
}

// Must not run inside a frame: applySceneLoad() frees the old objects at once, while the frame's
// loops still hold raw pointers to their behaviours. An unknown name sets lastLoadError_ without
// logging.
bool World::loadSceneNow(const std::string& name) {
  int index = options_.buildList.indexOf(name);
  if (index < 0) {
    lastLoadError_ = "no scene named '" + name + "' in the build list";
    return false;
  }
  CurrentWorldScope scope(this);
  std::string error;
  auto data = readScene(index, error);
  if (data) applySceneLoad(index, data);
  else sceneRefused(name, error);
  return data != nullptr;
}

void World::applySceneLoad(int index, std::shared_ptr<SceneData> data) {
  // The old scene goes first, persistent objects stay.
  for (auto* list : {&spawned_, &scene_})
    for (auto& o : *list) destroyTree(*o);
  // Emptied only after OnDestroy has gone through both lists, so those handlers can still reach
  // the rest of the old scene.
  spawned_.clear();
  scene_.clear();
  physics_->clear();
  // Changed after the old scene is torn down, so reportError() names the old scene for OnDestroy
  // failures and the new one for Awake failures.
  sceneIndex_ = index;
  sceneName_ = options_.buildList.name(index);
  lastLoadError_.clear();
  // Kept for its id table, which findById() reads; ownership of the roots moves to scene_ below.
  sceneData_ = data;
  std::vector<Object*> roots;
  for (auto& r : data->roots) {
    r->attach(this);
    roots.push_back(r.get());
    scene_.push_back(std::move(r));
  }
  data->roots.clear();
  orderDirty_ = true;
  // Runs once all roots are attached and listed, so an Awake can find any object of the scene,
  // including ones that come later.
  awakeTree(roots);
}

// Flags are refreshed for all roots before the first handler runs, so no Awake sees a tree whose
// active state is still unsettled.
void World::awakeTree(const std::vector<Object*>& roots) {
  std::vector<Object*> changed;
  for (Object* r : roots) r->refreshHierarchyFlag(changed);
  onActivated(changed);
}

// ---------------------------------------------------------------- objects

Object* World::instantiate(const Prefab& prefab, Vec3 position, Quat rotation) {
  if (!prefab) {
    log_.error("instantiate: empty template");
    return nullptr;
  }
  std::string error;
  std::unique_ptr<Object> o;
  {
    CurrentWorldScope scope(this);
    o = SceneLoader::buildTemplate(*prefab.definition, prefab.templates, error);
  }
  if (!o) {
    log_.error("instantiate '" + prefab.name + "': " + error);
    return nullptr;
  }
  // Placed before awakeTree(), so Awake and OnEnable already see the requested position and
  // rotation.
  o->setPosition(position);
  o->setRotation(rotation);
  Object* raw = o.get();
  raw->attach(this);
  spawned_.push_back(std::move(o));
  orderDirty_ = true;
  awakeTree({raw});
  return raw;
}

Object& World::createObject(const std::string& name) {
  auto o = std::make_unique<Object>(name);
  Object* raw = o.get();
  raw->attach(this);
  spawned_.push_back(std::move(o));
  orderDirty_ = true;
  awakeTree({raw});
  return *raw;
}

// Does not free anything. It marks the tree, switches it off and sends OnDisable; OnDestroy and
// the release follow in removeDestroyed(). Null and objects already marked are ignored.
void World::destroy(Object* o) {
  if (!o || o->destroyed_) return;
  std::vector<Object*> changed;
  // Marked now: no more callbacks. Its components hear onDisable as it goes.
  std::function<void(Object&)> mark = [&](Object& x) {
    x.destroyed_ = true;
    for (auto& c : x.children_) mark(*c);
  };
  bool wasActive = o->activeInHierarchy_;
  std::vector<Object*> nowInactive;
  // The active objects are gathered before any flag changes, since they are the ones owed an
  // OnDisable.
  if (wasActive) {
    std::function<void(Object&)> collect = [&](Object& x) {
      if (x.activeInHierarchy_) nowInactive.push_back(&x);
      for (auto& c : x.children_) collect(*c);
    };
    collect(*o);
  }
  // The whole tree is marked and made inactive before the first OnDisable, so a handler that
  // destroys part of the same tree returns at once.
  mark(*o);
  for (Object* x : nowInactive) x->activeInHierarchy_ = false;
  onDeactivated(nowInactive);
  anyDestroyed_ = true;
  orderDirty_ = true;
}

// Works on the root, so asking for a child keeps its whole tree. A root already in persistent_ is
// found in neither list and stays where it is.
void World::dontDestroyOnLoad(Object* o) {
  if (!o) return;
  Object* r = o->root();
  r->persistent_ = true;
  for (auto* list : {&scene_, &spawned_}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (it->get() == r) {
        // Moving the unique_ptr changes the owning list but not the object's address, so pointers
        // to it stay good. Its place in scene order does change, hence the dirty flag.
        persistent_.push_back(std::move(*it));
        list->erase(it);
        orderDirty_ = true;
        return;
      }
    }
  }
}

// Children go before their parent, and only components that had Awake get OnDestroy. No OnDisable
// is sent here; that comes from destroy(). The memory is released by the caller.
void World::destroyTree(Object& o) {
  for (auto& c : o.children_) destroyTree(*c);
  for (auto& c : o.components_) {
    if (c->isBehaviour()) {
      auto* b = static_cast<Behaviour*>(c.get());
      b->stopAllSequences();
      b->token_->owner = nullptr;
    }
    if (c->awoken_) guard(c.get(), "OnDestroy", [&] { c->onDestroy(); });
  }
  o.destroyed_ = true;
  o.activeInHierarchy_ = false;
}

void World::removeDestroyed() {
  if (!anyDestroyed_) return;
  // Reset before the sweep, so a destroy() made by an OnDestroy handler sets it again and causes
  // another sweep next frame.
  anyDestroyed_ = false;
  std::function<void(std::vector<std::unique_ptr<Object>>&)> sweep = [&](std::vector<std::unique_ptr<Object>>& list) {
    for (auto it = list.begin(); it != list.end();) {
      // A marked object takes its whole subtree with it, so the sweep descends only into objects
      // that stay.
      if ((*it)->destroyed_) {
        destroyTree(**it);
        it = list.erase(it);
      } else {
        sweep((*it)->children_);
        ++it;
      }
    }
  };
  sweep(persistent_);
  sweep(scene_);
  sweep(spawned_);
  orderDirty_ = true;
}

namespace {
void walkTree(Object& o, const std::function<void(Object&)>& fn) {
  fn(o);
  for (auto& c : o.children()) walkTree(*c, fn);
}
}  // namespace

// The callback must not add roots or move them between lists, as that can invalidate the
// iteration; use objects() for a snapshot. Objects marked as destroyed are still visited until
// they are swept.
void World::forEachObject(const std::function<void(Object&)>& fn) const {
  for (auto* list : {&persistent_, &scene_, &spawned_})
    for (auto& o : *list) walkTree(*o, fn);
}

std::vector<Object*> World::objects() const {
  std::vector<Object*> out;
  forEachObject([&](Object& o) { out.push_back(&o); });
  return out;
}

// Gives the first match in scene order, inactive objects included, unlike findActiveWithTag().
Object* World::findByName(const std::string& name) const {
  Object* found = nullptr;
  forEachObject([&](Object& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

// Knows only the ids of the scene last applied; copies made by instantiate() are not in the table.
Object* World::findById(const std::string& id) const {
  if (!sceneData_) return nullptr;
  auto it = sceneData_->ids.find(id);
  if (it == sceneData_->ids.end()) return nullptr;
  ObjectRef r(it->second);
  return r.get();
}

Object* World::findActiveWithTag(const std::string& tag) const {
  Object* found = nullptr;
  forEachObject([&](Object& o) {
    if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

// ---------------------------------------------------------------- lifecycle

// Activating, deactivating or enabling leaves the behaviours' order as it
// was (the lists hold every behaviour, active or not), so they are not
// rebuilt for it: a walk of the whole scene each time something blinks.
void World::onActivated(const std::vector<Object*>& nowActive) {
  startsPending_ = true;
  // awake of all first when a whole tree wakes, then onEnable, in scene order.
  std::vector<Component*> woke;
  for (Object* o : nowActive) {
    // A copy, because an Awake may add components to this object and so change the list being
    // walked.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // An earlier Awake may have switched off or destroyed this object. Its remaining components
      // are left unawoken and get their Awake if it is activated later.
      if (!o->activeInHierarchy_ || o->destroyed_) break;
      if (!c->awoken_) {
        c->awoken_ = true;
        guard(c, "Awake", [&] { c->awake(); });
      }
      // Components that were already awake are listed too, so reactivating an object sends them
      // OnEnable without a second Awake.
      woke.push_back(c);
    }
  }
  for (Component* c : woke)
    if (c->enabled_ && c->object().activeInHierarchy_ && !c->object().destroyed_)
      guard(c, "OnEnable", [&] { c->onEnable(); });
}

void World::onDeactivated(const std::vector<Object*>& nowInactive) {
  for (Object* o : nowInactive) {
    for (auto& c : o->components_) {
      if (!c->awoken_) continue;
      // Sequences are stopped even on a disabled behaviour, and they are ended, not paused:
      // activating the object again does not resume them.
      if (c->isBehaviour()) static_cast<Behaviour*>(c.get())->stopAllSequences();
      if (c->enabled_) guard(c.get(), "OnDisable", [&] { c->onDisable(); });
    }
  }
}

void World::onComponentEnabled(Component& c, bool enabled) {
  // The hook is sent without looking at the object's state, so the caller must decide whether it
  // is due.
  startsPending_ = true;
  if (enabled) guard(&c, "OnEnable", [&] { c.onEnable(); });
  else guard(&c, "OnDisable", [&] { c.onDisable(); });
}

void World::onComponentAdded(Object& o, Component& c) {
  orderDirty_ = true;
  startsPending_ = true;
  // On an inactive object the component waits: onActivated() sends its Awake when the object is
  // switched on.
  if (!o.activeInHierarchy_ || o.destroyed_) return;
  c.awoken_ = true;
  guard(&c, "Awake", [&] { c.awake(); });
  // The active flag is tested again because the Awake just run may have switched the object off.
  if (c.enabled_ && o.activeInHierarchy_) guard(&c, "OnEnable", [&] { c.onEnable(); });
}

void World::resumeSequence(co::coroutine_handle<> h, const std::shared_ptr<SequenceState>& st) {
  if (st->cancelled || st->finished) return;
  st->running = true;
  h.resume();
  st->running = false;
  // An exception from the sequence is kept in its state and rethrown here only to be logged; the
  // sequence then counts as cancelled and is cleaned up below.
  if (st->error) {
    try {
      std::rethrow_exception(st->error);
    } catch (const std::exception& e) {
      reportError(st->owner, st->name.c_str(), e);
    } catch (...) {
      log_.error("sequence " + st->name + " failed");
    }
    st->error = nullptr;
    st->cancelled = true;
  }
  if (st->finished || st->cancelled) {
    if (st->root) {
      auto root = st->root;
      // The handle is cleared before the coroutine is destroyed, so destructors that run with its
      // frame and come back to this state find nothing left to destroy.
      st->root = {};
      root.destroy();
    }
    st->cancelled = true;
    if (Behaviour* b = st->owner) {
      auto& list = b->sequences_;
      list.erase(std::remove(list.begin(), list.end(), st), list.end());
    }
  }
}

// ---------------------------------------------------------------- errors

void World::reportError(const Component* c, const char* op, const std::exception& e) {
  std::string msg = "scene " + (sceneName_.empty() ? std::string("?") : sceneName_);
  if (c && c->attached()) msg += ", object '" + c->object().path() + "' (" + c->className() + ")";
  msg += std::string(", ") + op + ": " + e.what();
  // For a ScriptError with field Panels and index 2 this adds " [field Panels, index 2]"; with no
  // field it adds " [index 2]".
  if (auto* se = dynamic_cast<const ScriptError*>(&e)) {
    if (!se->field().empty()) msg += " [field " + se->field();
    if (se->index() >= 0) msg += (se->field().empty() ? " [index " : ", index ") + std::to_string(se->index());
    if (!se->field().empty() || se->index() >= 0) msg += "]";
  }
  lastError_ = msg;
  log_.error(msg);
}

bool World::callOperation(Component& c, const std::string& op, const OpArg& arg) {
  const OpInfo* info = c.classInfo().op(op);
  if (!info) {
    lastError_ = c.className() + " has no operation " + op;
    log_.error(lastError_);
    return false;
  }
  CurrentWorldScope scope(this);
  lastError_.clear();
  OpArg a = arg;
  // Text is converted for an operation that takes an integer: "12" gives 12. Text that does not
  // start with a number, or is out of range, leaves a.i as the caller passed it.
  if (info->arg == ArgKind::Int && a.kind == ArgKind::String) {
    try { a.i = std::stoi(a.s); } catch (...) {}
  }
  return guard(&c, op.c_str(), [&] { info->call(c, a); });
}

}  // namespace engine
