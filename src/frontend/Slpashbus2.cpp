/*
 * Restores normal time and runs a sequence that waits 4 s, then loads scene 2 by its index.
 */
#include "frontend/Slpashbus2.h"

#include "engine/scene/World.h"

namespace game {

void Slpashbus2::start() {
  engine::world().setTimeScale(1);
  startSequence("Loaod", Loaod());
}

engine::Sequence Slpashbus2::Loaod() {
  co_await wait(kShown);
  engine::world().loadScene(kNextScene);
}

void Slpashbus2::bind(engine::ClassBuilder<Slpashbus2>&) {}
ENGINE_REGISTER(Slpashbus2)

}  // namespace game
