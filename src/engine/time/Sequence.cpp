#include "engine/time/Sequence.h"

#include "engine/scene/World.h"

namespace engine {

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  auto state = h.promise().state;
  if (!state || state->cancelled) return;  // the runtime destroys it on return
  World& w = world();
  const uint64_t minFrame = seconds <= 0 ? w.frameCount() + 1 : 0;
  w.scheduler().resume(h, state, w.time() + std::max(0.0, seconds), minFrame);
}

}  // namespace engine
