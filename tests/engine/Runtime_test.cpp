// The runtime's lifecycle, frame order, timed work, scenes and contacts, on
// the headless world with its fixed frame time.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

// Drives a headless world through small JSON scenes and checks when things happen: lifecycle
// callbacks, delayed calls, sequences, physics steps, scene loads and contacts. Probe components
// append "label.event" texts to one shared list, and a test clears that list, acts, then compares
// it, so the order of entries is what is being checked. Scene texts are handed to the SceneWorld
// before they are loaded; start() brings the first one up and frame() moves the world on. Many
// requests take effect at a later point of a frame, so the number of frames run between a request
// and its check is part of the test.
std::vector<std::string> g_events;

// Writes an entry for the lifecycle and contact callbacks and offers operations that the world can
// call by name. Its update() stays silent unless invokeZeroInUpdate is set, so idle frames add
// nothing to the list and whole-list comparisons hold.
class Probe : public Behaviour {
 public:
  std::string label = "p";
  // Bound below with need().len(1): a scene giving an empty list is refused, which is why scenes
  // with nothing to refer to name the probe's own object here.
  Array<ObjectRef> items;
  int32_t pings = 0;
  bool invokeZeroInUpdate = false;

  void awake() override { g_events.push_back(label + ".awake"); }
  void onEnable() override { g_events.push_back(label + ".enable"); }
  void onDisable() override { g_events.push_back(label + ".disable"); }
  void start() override { g_events.push_back(label + ".start"); }
  void update() override {
    if (invokeZeroInUpdate) {
      // Cleared before the call, so one setting of the flag gives one ping however many frames
      // follow.
      invokeZeroInUpdate = false;
      invoke("Ping", 0);
      // Written after invoke() returns: were the 0 s call run inside invoke(), "ping" would come
      // before this entry.
      g_events.push_back(label + ".update-invoked");
    }
  }
  // The entry joins this probe's label to the other object's tag, so "bus.enter:Finish" was
  // written by the bus about the gate.
  void onTriggerEnter(BoxCollider& other) override { g_events.push_back(label + ".enter:" + other.tag()); }
  void onTriggerExit(BoxCollider& other) override { g_events.push_back(label + ".exit:" + other.tag()); }

  void Ping() {
    ++pings;
    g_events.push_back(label + ".ping");
  }
  // Run through invoke() itself, this makes a 0 s call from inside a delayed call, the case that
  // has to wait for the next frame.
  void Chain() { invoke("Ping", 0); }
  // The index is deliberately not checked here: one past the end of items raises the error that
  // callOperation() turns into false and a logged message.
  void Touch(int i) { items[i]->setActive(false); }
  // Runs up to the first co_await while it is being started, so "seq0" is in the list when
  // StartWaits() returns. A wait of 0 still gives up the rest of the frame: "seqNext" comes one
  // frame after "seq3".
  Sequence Waits() {
    g_events.push_back(label + ".seq0");
    co_await wait(3);
    g_events.push_back(label + ".seq3");
    co_await wait(0);
    g_events.push_back(label + ".seqNext");
  }
  void StartWaits() { startSequence("Waits", Waits()); }

  // The strings given to op() are the names that invoke() and callOperation() look up, so renaming
  // one here breaks callers that the compiler cannot check.
  static void bind(ClassBuilder<Probe>& b) {
    b.field("label", &Probe::label)
        .field("items", &Probe::items, need().len(1))
        .field("pings", &Probe::pings)
        .op("Ping", &Probe::Ping)
        .op("Chain", &Probe::Chain)
        .op("Touch", &Probe::Touch)
        .op("StartWaits", &Probe::StartWaits);
  }
};
ENGINE_REGISTER_AS(Probe, "RuntimeProbe")

// Starts loading another scene as it wakes: a scene that hands on at once.
class LoadsOnWake : public Behaviour {
 public:
  std::string next;
  // Runs while its own scene is being put in place, so the new request is made before the load
  // that brought this scene in has finished its work.
  void awake() override { world().loadSceneAsync(next); }
  static void bind(ClassBuilder<LoadsOnWake>& b) { b.field("next", &LoadsOnWake::next); }
};
ENGINE_REGISTER_AS(LoadsOnWake, "RuntimeLoadsOnWake")

const char* kScene = R"({
  "name": "A",
  "objects": [
    {"id": "root", "name": "Root", "components": [{"type": "RuntimeProbe", "label": "a", "items": ["child"]}],
     "children": [{"id": "child", "name": "Child", "components": [{"type": "RuntimeProbe", "label": "b", "items": ["root"]}]}]},
    {"id": "late", "name": "Late", "active": false, "components": [{"type": "RuntimeProbe", "label": "c", "items": ["root"]}]}
  ]
})";

// Dereferences both lookups unchecked: the object must exist and carry a Probe.
Probe& probe(World& w, const std::string& name) { return *w.findByName(name)->get<Probe>(); }

// Clears the list before each test, since g_events is global and would otherwise carry over
// entries from the test before.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  SceneWorld sw{{"A", "B"}};
};

TEST_F(RuntimeTest, AwakeOfWholeSceneBeforeStartsAndLateActivationStartsNextFrame) {
  sw.scene("A", kScene);
  World& w = sw.start("A");
  // Parent comes before child in each phase, and all awakes come before the first enable. Late is
  // inactive, so "c" has no entry yet.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}));
  g_events.clear();
  w.frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.start", "b.start"}));
  g_events.clear();
  w.findByName("Late")->setActive(true);
  // No frame has run since setActive(), so awake and enable happened inside that call; start is
  // left to the next frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.awake", "c.enable"}));
  w.frame();
  EXPECT_EQ(g_events.back(), "c.start");
  // Deactivating the parent disables both, and the child's own flag stays set.
  g_events.clear();
  w.findByName("Root")->setActive(false);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.disable", "b.disable"}));
  EXPECT_TRUE(w.findByName("Child")->activeSelf());
  EXPECT_FALSE(w.findByName("Child")->activeInHierarchy());
}

TEST_F(RuntimeTest, DelayedCallsRunInStepFiveAndWorkScheduledThereWaits) {
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  Probe& a = probe(w, "Root");
  a.invokeZeroInUpdate = true;
  g_events.clear();
  w.frame();
  // One frame holds both entries: delayed calls run after update, so a 0 s call made in update is
  // due in the same frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.update-invoked", "a.ping"}));
  // A 0 s call made by a delayed call runs in the next frame.
  a.invoke("Chain", 0);
  // This frame runs Chain, which schedules Ping; the count stays at the 1 left from before, and
  // the following frame makes it 2.
  w.frame();
  EXPECT_EQ(a.pings, 1);
  w.frame();
  EXPECT_EQ(a.pings, 2);
  // cancelInvoke drops what is pending; an unknown name is logged at the call.
  a.invoke("Ping", 1);
  a.cancelInvoke();
  // Twice the delay of the call, so a call that survived the cancel would have raised the count.
  runSeconds(w, 2);
  EXPECT_EQ(a.pings, 2);
  a.invoke("NoSuchOp", 0);
  auto log = w.log().take();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("NoSuchOp"), std::string::npos);
}

TEST_F(RuntimeTest, SequenceWaitsOnScaledTimeAndEndsWithItsObject) {
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  Probe& a = probe(w, "Root");
  g_events.clear();
  a.StartWaits();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.seq0"}));
  // 179 frames of 1/60 s make 2.983 s, one frame short of the 3 s wait.
  for (int i = 0; i < 179; ++i) w.frame();
  EXPECT_EQ(g_events.size(), 1u);
  w.frame();  // 180 frames of 1/60 s reach the 3 s mark
  EXPECT_EQ(g_events.back(), "a.seq3");
  w.frame();
  EXPECT_EQ(g_events.back(), "a.seqNext");
  EXPECT_EQ(a.runningSequences(), 0);

  // Time scale 0 holds a wait; deactivation ends the sequence for good.
  g_events.clear();
  a.StartWaits();
  w.setTimeScale(0);
  // Longer than the 3 s wait, yet no scaled time passes, so "seq0" stays the sole entry.
  runSeconds(w, 5);
  EXPECT_EQ(g_events.size(), 1u);
  w.findByName("Root")->setActive(false);
  w.setTimeScale(1);
  w.findByName("Root")->setActive(true);
  runSeconds(w, 5);
  // Counted over the whole list, because switching Root off and on adds disable and enable entries
  // and neither the size nor the last entry would tell.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.seq3"), 0);
  // Starting on an inactive object is refused and logged.
  w.findByName("Root")->setActive(false);
  // Empties the log, so the last message read below comes from the refused start.
  w.log().take();
  EXPECT_FALSE(a.startSequence("Waits", a.Waits()));
  EXPECT_NE(w.log().take().back().find("inactive"), std::string::npos);
}

TEST_F(RuntimeTest, TimeScaleTakesEffectNextFrame) {
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  double t0 = w.time();
  w.setTimeScale(8);
  // The getter keeps the old scale until a frame begins; that frame then runs wholly at the new
  // one, 8/60 = 0.133 s.
  EXPECT_FLOAT_EQ(w.timeScale(), 1);
  w.frame();
  EXPECT_NEAR(w.time() - t0, 8.0 / 60, 1e-9);
  EXPECT_FLOAT_EQ(w.deltaTime(), 8.0f / 60);
}

// Counts physics steps. It binds no fields, as the tests read and reset the count directly on the
// component.
class StepCounter : public Behaviour {
 public:
  int32_t steps = 0;
  void fixedUpdate() override { ++steps; }
  static void bind(ClassBuilder<StepCounter>&) {}
};
ENGINE_REGISTER_AS(StepCounter, "RuntimeStepCounter")

// A frame of any length ends: it takes at most a second of physics steps
// and lets the rest of its time go, then the steps go on as before.
TEST_F(RuntimeTest, AFrameTakesAtMostFiftyPhysicsSteps) {
  sw.scene("A", R"({"objects": [{"name": "Counter", "components": [{"type": "RuntimeStepCounter"}]}]})");
  World& w = sw.start("A");
  w.frame();
  StepCounter& c = *w.findByName("Counter")->get<StepCounter>();
  c.steps = 0;
  // Ten seconds would be 500 steps of 0.02 s; the frame stops at the cap.
  w.frame(10);
  ASSERT_EQ(c.steps, World::kMaxFixedSteps);
  c.steps = 0;
  w.frame(1e300);  // what --fps 1e-300 asked for
  EXPECT_EQ(c.steps, World::kMaxFixedSteps);
  c.steps = 0;
  // Half a second is 25 steps. Had the time dropped by the long frames been kept, this frame would
  // run up to the cap instead.
  w.frame(0.5);
  EXPECT_EQ(c.steps, 25);
  c.steps = 0;
  runSeconds(w, 1);
  EXPECT_EQ(c.steps, 50);
}

TEST_F(RuntimeTest, IndexOutOfRangeEndsHandlerWithFieldAndIndexLogged) {
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  Probe& a = probe(w, "Root");
  // Root's items holds one entry, so index 5 is out of range. The error must name the field, the
  // index and the object.
  EXPECT_FALSE(w.callOperation(a, "Touch", OpArg{ArgKind::Int, 5, {}}));
  std::string err = w.lastError();
  EXPECT_NE(err.find("items"), std::string::npos) << err;
  EXPECT_NE(err.find("5"), std::string::npos) << err;
  EXPECT_NE(err.find("Root"), std::string::npos) << err;
  // The same operation with a valid index still works after the failure, and switches off Child,
  // the object at index 0.
  EXPECT_TRUE(w.callOperation(a, "Touch", OpArg{ArgKind::Int, 0, {}}));
  EXPECT_FALSE(w.findByName("Child")->activeSelf());
}

TEST_F(RuntimeTest, SceneThatFallsShortIsRefusedAndCurrentKept) {
  sw.scene("A", kScene);
  sw.scene("B", R"({"objects": [{"name": "X", "components": [{"type": "RuntimeProbe", "items": []}]}]})");
  World& w = sw.start("A");
  w.loadScene("B");
  // loadScene() just files the request; the scene is read and refused at the end of this frame.
  w.frame();
  EXPECT_EQ(w.activeSceneName(), "A");
  EXPECT_NE(w.lastLoadError().find("B.json"), std::string::npos);
  EXPECT_NE(w.lastLoadError().find("items"), std::string::npos) << w.lastLoadError();
  // Unknown fields and classes are named too.
  sw.scene("B", R"({"objects": [{"name": "X", "components": [{"type": "RuntimeProbe", "itemz": []}, {"type": "Nope"}]}]})");
  // Two faults in one component list: both must turn up in the one message, so the loader may not
  // stop at the first.
  w.loadScene("B");
  w.frame();
  EXPECT_NE(w.lastLoadError().find("itemz"), std::string::npos);
  EXPECT_NE(w.lastLoadError().find("Nope"), std::string::npos);
}

TEST_F(RuntimeTest, DestroyedAndUnloadedObjectsReadAsEmptyPersistentSurvive) {
  sw.scene("A", kScene);
  sw.scene("B", R"({"objects": [{"name": "Other", "components": [{"type": "RuntimeProbe", "items": ["Other"]}]}]})");
  World& w = sw.start("A");
  w.frame();
  ObjectRef child = w.findByName("Child");
  w.destroy(child.get());
  EXPECT_TRUE(child.get() != nullptr);  // until the end of the frame
  w.frame();
  EXPECT_FALSE(child);
  // Where get() gives null for a destroyed object, checked() throws, which is how a script's
  // handler is ended.
  EXPECT_THROW(child.checked(), ScriptError);

  Object* late = w.findByName("Late");
  w.dontDestroyOnLoad(late);
  // Taken before the load, so that the reference itself can be seen to go empty when scene A is
  // unloaded.
  ObjectRef root = w.findByName("Root");
  w.loadScene("B");
  w.frame();
  EXPECT_EQ(w.activeSceneName(), "B");
  EXPECT_FALSE(root);
  // The same pointer as before: the object is carried over, not built anew.
  EXPECT_EQ(w.findByName("Late"), late);
  EXPECT_EQ(w.objects().front(), late);  // persistent objects come first
}

TEST_F(RuntimeTest, AsyncLoadWaitsAtExactlyPointNineUntilAllowed) {
  sw.scene("A", kScene);
  sw.scene("B", R"({"objects": [{"name": "Other", "components": [{"type": "RuntimeProbe", "items": ["Other"]}]}]})");
  World& w = sw.start("A");
  auto op = w.loadSceneAsync("B");
  // Set before the first frame, so no frame's end finds the load allowed.
  op->allowSceneActivation = false;
  // The limit of 120 frames makes a load that never gets there fail the check below instead of
  // looping for ever.
  for (int i = 0; i < 120 && op->progress() < 0.9f; ++i) w.frame();
  EXPECT_EQ(op->progress(), 0.9f) << w.lastLoadError();
  runSeconds(w, 1);
  EXPECT_EQ(w.activeSceneName(), "A");
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  w.frame();
  EXPECT_EQ(w.activeSceneName(), "A");  // never in the frame activation was allowed
  w.frame();
  EXPECT_EQ(w.activeSceneName(), "B");
  EXPECT_TRUE(op->isDone());
}

// Headless, a load takes the same frames everywhere: 0.3, 0.6, then 0.9 and
// allowed at that frame's end, applied at the next.
TEST_F(RuntimeTest, AsyncLoadAllowedFromTheStartIsAppliedAtTheFourthFramesEnd) {
  sw.scene("A", kScene);
  sw.scene("B", R"({"objects": [{"name": "Other"}]})");
  World& w = sw.start("A");
  auto op = w.loadSceneAsync("B");
  std::vector<float> seen;
  for (int i = 0; i < 3; ++i) {
    w.frame();
    seen.push_back(op->progress());
  }
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 0.6f, 0.9f})) << w.lastLoadError();
  EXPECT_EQ(w.activeSceneName(), "A");
  w.frame();
  EXPECT_EQ(w.activeSceneName(), "B");
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  // An applied load is no longer pending, which leaves room for the next one.
  EXPECT_FALSE(w.pendingAsync());
}

TEST_F(RuntimeTest, AsyncLoadWhoseActivationIsWithdrawnWaitsAgainAFullFrame) {
  sw.scene("A", kScene);
  sw.scene("B", R"({"objects": [{"name": "Other"}]})");
  World& w = sw.start("A");
  auto op = w.loadSceneAsync("B");
  for (int i = 0; i < 3; ++i) w.frame();
  ASSERT_EQ(op->progress(), 0.9f) << w.lastLoadError();  // allowed at this frame's end
  // The third frame's end has already noted the permission, and the fourth would apply it.
  // Withdrawing it in between must cancel that note.
  op->allowSceneActivation = false;
  runSeconds(w, 1);
  EXPECT_EQ(w.activeSceneName(), "A");
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  w.frame();
  // Had the earlier note survived, B would already be active here; permission has to be noted
  // afresh at one frame's end and applied at the next.
  EXPECT_EQ(w.activeSceneName(), "A");
  w.frame();
  EXPECT_EQ(w.activeSceneName(), "B");
}

TEST_F(RuntimeTest, ASceneThatStartsTheNextLoadAsItWakesKeepsThatLoad) {
  sw.scene("A", kScene);
  sw.scene("B", R"({"objects": [{"name": "Hand", "components": [{"type": "RuntimeLoadsOnWake", "next": "A"}]}]})");
  World& w = sw.start("A");
  auto first = w.loadSceneAsync("B");
  // Three frames to reach 0.9 and a fourth to apply. In that fourth frame Hand wakes and asks for
  // A.
  for (int i = 0; i < 4; ++i) w.frame();
  ASSERT_EQ(w.activeSceneName(), "B") << w.lastLoadError();
  EXPECT_TRUE(first->isDone());
  // This must be the new load: clearing the pending one after the scene has woken would throw away
  // the request just made.
  auto next = w.pendingAsync();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->sceneName(), "A");
  EXPECT_FALSE(next->isDone());
  for (int i = 0; i < 4; ++i) w.frame();
  EXPECT_EQ(w.activeSceneName(), "A");
  EXPECT_TRUE(next->isDone());
}

TEST_F(RuntimeTest, ContactsBeginAndEndByOverlapAndByHand) {
  // With centred boxes the bus reaches 2 ahead and behind, and the gate spans z 9.5 to 10.5. They
  // overlap while the bus is between z 7.5 and 12.5, which at a steady 10 units a second is from
  // 0.75 to 1.25 s: entered within the first second, left within the second. Stop lies 50 to the
  // side, out of reach.
  sw.scene("A", R"({"objects": [
    {"name": "Bus", "tag": "Player", "components": [{"type": "RuntimeProbe", "label": "bus", "items": ["Bus"]},
       {"type": "Body", "velocity": [0, 0, 10]}, {"type": "BoxCollider", "size": [2, 2, 4]}]},
    {"name": "Gate", "tag": "Finish", "pos": [0, 0, 10], "components": [{"type": "RuntimeProbe", "label": "gate", "items": ["Gate"]},
       {"type": "BoxCollider", "size": [4, 4, 1], "trigger": true}]},
    {"name": "Stop", "tag": "pas_UP", "pos": [50, 0, 0], "components": [{"type": "BoxCollider", "trigger": true}]}
  ]})");
  World& w = sw.start("A");
  g_events.clear();
  runSeconds(w, 1.0);
  // Searched for, not compared as a whole list, because the probes' start entries are in it too.
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "bus.enter:Finish"), g_events.end());
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "gate.enter:Player"), g_events.end());
  runSeconds(w, 1);
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "bus.exit:Finish"), g_events.end());

  Object& bus = *w.findByName("Bus");
  Object& stop = *w.findByName("Stop");
  g_events.clear();
  // An empty string means the contact was made; otherwise the text says why not. Stop has no
  // probe, so the bus alone writes an entry.
  EXPECT_EQ(w.physics().touch(w, bus, stop), "");
  EXPECT_EQ(g_events, (std::vector<std::string>{"bus.enter:pas_UP"}));
  EXPECT_NE(w.physics().touch(w, bus, stop), "");  // already in contact
  runSeconds(w, 0.5);                              // held: steps do not end it
  EXPECT_TRUE(w.physics().inContact(bus, stop));
  EXPECT_EQ(w.physics().leave(w, bus, stop), "");
  EXPECT_EQ(g_events.back(), "bus.exit:pas_UP");
  // Deactivating ends a contact silently.
  EXPECT_EQ(w.physics().touch(w, bus, stop), "");
  // Drops the enter entry, so what follows holds just what the deactivation causes.
  g_events.clear();
  stop.setActive(false);
  w.frame();
  EXPECT_FALSE(w.physics().inContact(bus, stop));
  EXPECT_TRUE(std::none_of(g_events.begin(), g_events.end(), [](auto& e) { return e.find("exit") != std::string::npos; }));
}

TEST_F(RuntimeTest, DragHoldsABodyAndKinematicIgnoresForces) {
  sw.scene("A", R"({"objects": [
    {"name": "Held", "components": [{"type": "Body", "drag": 12, "mass": 1000}]},
    {"name": "Free", "components": [{"type": "Body", "drag": 0.01, "mass": 1000}]},
    {"name": "Kin", "components": [{"type": "Body", "kinematic": true, "mass": 1000}]}
  ]})");
  World& w = sw.start("A");
  for (int i = 0; i < 120; ++i) {
    // 2000 on a mass of 1000 is 2 units/s² for Held and Free alike, so drag alone sets their
    // speeds apart.
    for (auto* n : {"Held", "Free", "Kin"}) w.findByName(n)->get<Body>()->addForce({0, 0, 2000});
    w.frame();
  }
  float held = w.findByName("Held")->get<Body>()->velocity.z;
  float free = w.findByName("Free")->get<Body>()->velocity.z;
  EXPECT_LT(held, free / 10);
  // Exact comparison: a kinematic body must not move at all under force, not merely move little.
  EXPECT_EQ(w.findByName("Kin")->position().z, 0.0f);
}

}  // namespace
