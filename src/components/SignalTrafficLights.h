#pragma once
// Shows a signal of the game to the traffic: the level's own signals are
// animators with a bool ("signalon" while the light is red), switched by the
// rule checks; this component keeps traffic lights (the ones cars and the
// autopilot stop for) red while that bool is true and green while it is
// false. It only reads the signal.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sim/traffic/TrafficLight.h"

namespace game {

class SignalTrafficLights : public engine::Behaviour {
 public:
  engine::ObjectRef signal;                         // the signal's animator
  std::string param = "signalon";                   // its bool: true while red
  engine::Array<engine::Ref<engine::TrafficLight>> lights;  // red while the bool is true

  void start() override;
  void lateUpdate() override;

  static void bind(engine::ClassBuilder<SignalTrafficLights>& b);

 private:
  void follow();
};

}  // namespace game
