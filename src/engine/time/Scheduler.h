#pragma once
// Timed work: delayed calls by name and sequence waits, run in step 5 of the
// frame in the order of their due time, ties in the order scheduled. Work
// scheduled during step 5 waits for the next frame.
#include "engine/time/Coroutine.h"
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Scheduler {
 public:
  // Clocks are in scaled seconds, double precision; a wait is due when the
  // clock is within 1e-6 s of its due time.
  static constexpr double kEpsilon = 1e-6;

  void invoke(std::shared_ptr<InvokeToken> token, std::string op, double due);
  // minFrame: not before this frame number (waits of 0 and nextFrame).
  void resume(co::coroutine_handle<> h, std::shared_ptr<SequenceState> state, double due,
              uint64_t minFrame);

  // Runs what is due at `now` in frame `frame`. `runInvoke` and
  // `runResume` do the actual work, so the world can guard them.
  template <class InvokeFn, class ResumeFn>
  void runDue(double now, uint64_t frame, InvokeFn&& runInvoke, ResumeFn&& runResume);

  void clear() { heap_ = {}; }

 private:
  struct Entry {
    double due;
    uint64_t order;
    uint64_t minFrame;
    std::shared_ptr<InvokeToken> token;
    uint32_t epoch = 0;
    std::string op;
    co::coroutine_handle<> handle;
    std::shared_ptr<SequenceState> state;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };
  std::priority_queue<Entry, std::vector<Entry>, Later> heap_;
  uint64_t nextOrder_ = 0;
};

template <class InvokeFn, class ResumeFn>
void Scheduler::runDue(double now, uint64_t frame, InvokeFn&& runInvoke, ResumeFn&& runResume) {
  const uint64_t mark = nextOrder_;
  std::vector<Entry> deferred;
  while (!heap_.empty() && heap_.top().due <= now + kEpsilon) {
    Entry e = heap_.top();
    heap_.pop();
    if (e.order >= mark || e.minFrame > frame) {
      deferred.push_back(std::move(e));
      continue;
    }
    if (e.state) {
      if (!e.state->cancelled && !e.state->finished) runResume(e.handle, e.state);
    } else if (e.token && e.token->owner && e.token->epoch == e.epoch) {
      runInvoke(*e.token->owner, e.op);
    }
  }
  for (auto& e : deferred) heap_.push(std::move(e));
}

}  // namespace engine
