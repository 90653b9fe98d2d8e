#include "components/SignalTrafficLights.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace game {

void SignalTrafficLights::follow() {
  const bool red = signal->need<engine::Animator>().getBool(param);
  for (auto& l : lights) {
    engine::TrafficLight& light = *l;
    if (light.isRed() == red) continue;
    if (red) light.SetRed();
    else light.SetGreen();
  }
}

void SignalTrafficLights::start() { follow(); }

// After the frame's timed steps, which switch the signal, so the lights are
// right before the next physics step.
void SignalTrafficLights::lateUpdate() { follow(); }

void SignalTrafficLights::bind(engine::ClassBuilder<SignalTrafficLights>& b) {
  b.field("signal", &SignalTrafficLights::signal, engine::need().with("animator"))
      .field("param", &SignalTrafficLights::param)
      .field("lights", &SignalTrafficLights::lights, engine::need().len(1).with("light"));
}
ENGINE_REGISTER(SignalTrafficLights)

}  // namespace game
