#pragma once
// The traffic package's car mover: drive() sets acceleration, foot brake,
// hand brake and steering; the mover pushes its body accordingly. As in the
// package, the foot brake runs -1..1 and only its negative part brakes, so a
// driver may pass one pedal axis as both acceleration and foot brake.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class CarMover : public Behaviour {
 public:
  float maxSpeed = 12;
  float acceleration = 4;  // metres per second per second at full throttle

  void drive(float accel, float footBrake, float handBrake, float steer);
  float accel() const { return accel_; }
  float footBrake() const { return foot_; }
  float handBrake() const { return hand_; }
  float steer() const { return steer_; }

  void fixedUpdate() override;
  static void bind(ClassBuilder<CarMover>& b);

 private:
  float accel_ = 0, foot_ = 0, hand_ = 0, steer_ = 0;
};

}  // namespace engine
