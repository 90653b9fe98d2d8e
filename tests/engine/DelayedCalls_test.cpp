// Delayed calls named by member: what compiles, that the call is the same
// named operation the scheduler and the console see, and the errors for a
// member the class's bind() does not register.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

// Checks delayed calls made through a member pointer on a small behaviour that counts its own
// runs. The static assertions settle which targets compile, while the fixture loads one such
// behaviour into a world and watches its counters and the log as time passes. A last test
// registers a class by hand to reach an error raised during registration.
class Timed : public BehaviourOf<Timed> {
 public:
  int32_t rings = 0;
  int32_t unregisteredRuns = 0;
  void Ring() { ++rings; }
  void NotAnOperation() { ++unregisteredRuns; }
  void Withargument(int) {}
  void RingLater(double s) { invoke(&Timed::Ring, s); }

  // NotAnOperation is left out on purpose, as the test of the unregistered member depends on it.
  static void bind(ClassBuilder<Timed>& b) { b.field("rings", &Timed::rings).op("Ring", &Timed::Ring); }
};
ENGINE_REGISTER_AS(Timed, "DelayedCallsTimed")

class Elsewhere : public BehaviourOf<Elsewhere> {
 public:
  void Ring() {}
  static void bind(ClassBuilder<Elsewhere>& b) { b.op("Ring", &Elsewhere::Ring); }
};

struct NotABehaviour {
  void Ring() {}
};

// Only its type is asked for.
[[maybe_unused]] void freeRing() {}

// What a member-named delayed call accepts, checked by the compiler.
template <class B, class Target>
concept CanInvoke = requires(B& b, Target t) { b.invoke(t, 1.0); };

static_assert(CanInvoke<Timed, decltype(&Timed::Ring)>, "a void() member of the class's own");
static_assert(CanInvoke<Timed, decltype(&Timed::NotAnOperation)>, "registration is checked when the call is made");
static_assert(!CanInvoke<Timed, decltype(&Elsewhere::Ring)>, "a member of another behaviour");
static_assert(!CanInvoke<Timed, decltype(&NotABehaviour::Ring)>, "a member of a class that is no behaviour");
static_assert(!CanInvoke<Timed, decltype(&freeRing)>, "a function that is no member");
static_assert(!CanInvoke<Timed, decltype(&Timed::Withargument)>, "an operation that takes an argument");
static_assert(CanInvoke<Timed, const char*>, "names from data keep the string form");

const char* kScene = R"({
  "name": "A",
  "objects": [{"id": "clock", "name": "Clock", "components": [{"type": "DelayedCallsTimed"}]}]
})";

struct DelayedCalls : ::testing::Test {
  SceneWorld sw{{"A"}};
  // Members are initialised in the order they are declared, so sw exists when this runs and timed
  // can look up its object in the started world. Reordering the three would break the fixture.
  World& w = [this]() -> World& {
    sw.scene("A", kScene);
    return sw.start("A");
  }();
  Timed& timed = *w.findByName("Clock")->get<Timed>();
};

TEST_F(DelayedCalls, TheMemberRunsAsItsRegisteredOperationAfterItsDelay) {
  w.frame();
  timed.RingLater(1);
  runSeconds(w, 0.9);
  EXPECT_EQ(timed.rings, 0);
  // Together with the 0.9 before it this makes 1.1 seconds, just past the delay of 1.
  runSeconds(w, 0.2);
  EXPECT_EQ(timed.rings, 1);
  // The same pending call as the one by name: cancelInvoke drops it alike.
  timed.RingLater(1);
  timed.cancelInvoke();
  runSeconds(w, 2);
  EXPECT_EQ(timed.rings, 1);
}

TEST_F(DelayedCalls, AMemberTheBindTableLeavesOutIsAnErrorNamingTheCallsPlace) {
  w.frame();
  // Emptying the log first means that the last entry read below comes from this call.
  w.log().take();
  // The call under test must stay on the very next line, because the error is matched against this
  // number. Even a comment placed between the two would break the test.
  const int line = __LINE__ + 1;
  timed.invoke(&Timed::NotAnOperation, 0);
  runSeconds(w, 0.5);
  EXPECT_EQ(timed.unregisteredRuns, 0);
  auto log = w.log().take();
  ASSERT_FALSE(log.empty());
  const std::string& error = log.back();
  EXPECT_NE(error.find("DelayedCallsTimed.invoke at tests/engine/DelayedCalls_test.cpp:" + std::to_string(line)),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("register it in DelayedCallsTimed::bind"), std::string::npos) << error;
}

class Twice : public BehaviourOf<Twice> {
 public:
  void Ring() {}
};

TEST(DelayedCallsRegistration, OneMemberUnderTwoNamesIsRefusedWhenTheClassRegisters) {
  // The builder is given a bare ClassInfo instead of using the registration macro, so the
  // exception is raised inside the test where it can be caught.
  ClassInfo info;
  info.name = "Twice";
  ClassBuilder<Twice> b(info);
  b.op("Ring", &Twice::Ring);
  try {
    // A call by member has to lead to one operation name, and a second name for the same member
    // would make that ambiguous.
    b.op("Bell", &Twice::Ring);
    FAIL() << "registered";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Twice::bind registers one member as two operations, 'Ring' and 'Bell'");
  }
}

}  // namespace
