/*
 * Queues delayed calls and sequence waits in one heap, stamping each with a rising order number
 * that settles equal due times.
 */
#include "engine/time/Scheduler.h"

namespace engine {

void Scheduler::invoke(std::shared_ptr<InvokeToken> token, std::string op, double due) {
  Entry e{due, nextOrder_++, 0, std::move(token), 0, std::move(op), {}, {}};
  // Read through e.token because token was moved from; runDue drops the call once the token's
  // epoch differs.
  e.epoch = e.token->epoch;
  heap_.push(std::move(e));
}

void Scheduler::resume(co::coroutine_handle<> h, std::shared_ptr<SequenceState> state, double due,
                       uint64_t minFrame) {
  heap_.push(Entry{due, nextOrder_++, minFrame, {}, 0, {}, h, std::move(state)});
}

}  // namespace engine
