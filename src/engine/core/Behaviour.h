#pragma once
// A game behaviour: a component with per-frame hooks, contact hooks, delayed
// calls of its operations and timed sequences.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

namespace engine {

class BoxCollider;
class Object;
struct Collision;

// What a pending delayed call holds of its behaviour: it dies with the
// behaviour, and cancelInvoke moves the epoch on.
struct InvokeToken {
  class Behaviour* owner = nullptr;
  uint32_t epoch = 0;
};

// An operation's member function held as a value: equal only to the same
// member, taken as a member of the same class. Each operation of a class's
// bind() table keeps one, so that code can name an operation by its member
// and still reach it by its registered name.
class OpMember {
 public:
  OpMember() = default;
  template <class T>
  static OpMember of(void (T::*fn)()) {
    using Pointer = void (T::*)();
    OpMember m;
    m.type_ = &typeid(Pointer);
    m.held_ = std::make_shared<const Pointer>(fn);
    m.same_ = [](const void* a, const void* b) {
      return *static_cast<const Pointer*>(a) == *static_cast<const Pointer*>(b);
    };
    return m;
  }
  explicit operator bool() const { return held_ != nullptr; }
  bool operator==(const OpMember& o) const {
    return held_ && o.held_ && *type_ == *o.type_ && same_(held_.get(), o.held_.get());
  }

 private:
  const std::type_info* type_ = nullptr;
  std::shared_ptr<const void> held_;
  bool (*same_)(const void*, const void*) = nullptr;
};

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool isBehaviour() const override { return true; }

  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(BoxCollider& other) {}
  virtual void onTriggerExit(BoxCollider& other) {}
  // Solid contacts of its object (engine/physics/Collision.h), after the
  // physics step in which they began or ended.
  virtual void onCollisionEnter(const Collision& hit) {}
  virtual void onCollisionExit(Object& other) {}

  // Calls the registered operation `op` of this behaviour after `seconds` of
  // scaled time. An operation the class does not register is logged as an
  // error here, at the call. For names that come from data; the game's own
  // code names its operations by member (BehaviourOf::invoke).
  void invoke(const std::string& op, double seconds);
  // Cancels every delayed call pending on this behaviour.
  void cancelInvoke();
  // Starts a timed sequence: it runs at once up to its first wait. Starting
  // one on an inactive object is an error (logged) and nothing runs.
  bool startSequence(const char* name, Sequence sequence);
  // Ends every running sequence of this behaviour.
  void stopAllSequences();
  int runningSequences() const;
  // Inside a behaviour's sequences: `co_await wait(3)`, `co_await nextFrame()`.
  static WaitAwaiter wait(double seconds) { return engine::wait(seconds); }
  static WaitAwaiter nextFrame() { return engine::nextFrame(); }

  bool started() const { return started_; }

 protected:
  // The delayed call of the operation registered for `member`, under its
  // registered name; `file` and `line` are the caller's, for the error when
  // the class's bind() does not register that member.
  void invokeMember(const OpMember& member, double seconds, const char* file, int line);

 private:
  friend class World;
  friend class Scheduler;
  bool started_ = false;
  bool queuedForStart_ = false;
  std::shared_ptr<InvokeToken> token_;
  std::vector<std::shared_ptr<SequenceState>> sequences_;
};

// The member's class declares an operation of the behaviour `Self`: `Self`
// itself or one of its bases.
template <class Member, class Self>
concept OperationClassOf = std::is_base_of_v<Behaviour, Self> && std::is_base_of_v<Member, Self>;

// A behaviour whose code names its delayed calls by member:
//
//   class GamePlayeBusss : public engine::BehaviourOf<GamePlayeBusss> { ... };
//   invoke(&GamePlayeBusss::LoadPause, 5);
//
// The member is turned into the operation's registered name through the
// class's bind() table, so the delayed call is the same named call as
// invoke("LoadPause", 5) for the scheduler and the console. Only a void()
// member of the behaviour's own class (or a base) compiles; a member its
// bind() does not register is logged as an error naming the call's place.
template <class Self>
class BehaviourOf : public Behaviour {
 public:
  using Behaviour::invoke;
  template <class Member>
    requires OperationClassOf<Member, Self>
  void invoke(void (Member::*op)(), double seconds, const char* file = __builtin_FILE(),
              int line = __builtin_LINE()) {
    invokeMember(OpMember::of(static_cast<void (Self::*)()>(op)), seconds, file, line);
  }
};

}  // namespace engine
