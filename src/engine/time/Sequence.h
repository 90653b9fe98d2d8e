#pragma once
// Timed sequences: C++20 coroutines owned by the behaviour that starts them.
//
//   Sequence DelaystartCam() {
//     co_await wait(4);          // scaled seconds
//     ...
//   }
//   startSequence("DelaystartCam", DelaystartCam());
//
// A sequence may also `co_await` another Sequence, which runs to its end
// before the outer one goes on. A sequence ends at its last step, when its
// behaviour's object stops being active in the hierarchy, when the behaviour
// is destroyed, or when its scene unloads.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "engine/time/Coroutine.h"

namespace engine {

class Behaviour;

// Shared by a started sequence and every sequence it awaits.
struct SequenceState {
  Behaviour* owner = nullptr;
  std::string name;
  co::coroutine_handle<> root;
  bool running = false;    // inside resume() right now
  bool cancelled = false;  // ended from outside; destroy when it next stops
  bool finished = false;   // ran its last step
  std::exception_ptr error;
};

class Sequence {
 public:
  struct promise_type {
    std::shared_ptr<SequenceState> state;
    co::coroutine_handle<> continuation;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
#if BUSGAME_SYMMETRIC_TRANSFER
      co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.state) p.state->finished = true;
        return co::noop_coroutine();
      }
#else
      // The awaiting sequence goes on inside this call; it may destroy this
      // frame, so nothing here touches it after the resume.
      void await_suspend(co::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (co::coroutine_handle<> next = p.continuation) {
          next.resume();
          return;
        }
        if (p.state) p.state->finished = true;
      }
#endif
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      if (continuation) error = std::current_exception();
      else if (state) state->error = std::current_exception();
    }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  ~Sequence() { reset(); }

  // Awaiting a sequence inside another runs it to its end first.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
#if BUSGAME_SYMMETRIC_TRANSFER
  co::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    return h_;
  }
#else
  void await_suspend(Handle parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    h_.resume();
  }
#endif
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

  // Hands the frame over to the runtime, which then owns it.
  Handle release() { Handle h = h_; h_ = {}; return h; }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  void reset() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_;
};

// Awaitable pause of a sequence, in scaled seconds. A wait of 0 resumes in
// the next frame.
struct WaitAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) { return WaitAwaiter{seconds}; }
inline WaitAwaiter nextFrame() { return WaitAwaiter{0}; }

}  // namespace engine
