#pragma once
// A game behaviour: a component with per-frame hooks, contact hooks, delayed
// calls by name and timed sequences.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Sequence.h"

namespace engine {

class BoxCollider;

// What a pending delayed call holds of its behaviour: it dies with the
// behaviour, and cancelInvoke moves the epoch on.
struct InvokeToken {
  class Behaviour* owner = nullptr;
  uint32_t epoch = 0;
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

  // Calls the registered operation `op` of this behaviour after `seconds` of
  // scaled time. An operation the class does not register is logged as an
  // error here, at the call.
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

 private:
  friend class World;
  friend class Scheduler;
  bool started_ = false;
  bool queuedForStart_ = false;
  std::shared_ptr<InvokeToken> token_;
  std::vector<std::shared_ptr<SequenceState>> sequences_;
};

}  // namespace engine
