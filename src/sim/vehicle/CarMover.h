#pragma once
// The traffic package's car mover: drive() sets acceleration, foot brake,
// hand brake and steering; every physics step the mover sets its body's
// speed along the heading and its turn (a bicycle model). As in the
// package, the foot brake runs -1..1 and only its negative part brakes, so a
// driver may pass one pedal axis as both acceleration and foot brake; the
// hand brake stops either way. A kinematic body is left alone.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class CarMover : public Behaviour {
 public:
  float maxSpeed = 12;
  float acceleration = 4;  // metres per second per second at full throttle
  float braking = 10;      // metres per second per second at full brake
  float maxSteerAngle = 35;  // degrees of wheel lock
  float wheelBase = 2.7f;    // metres

  void drive(float accel, float footBrake, float handBrake, float steer);
  float accel() const { return accel_; }
  float footBrake() const { return foot_; }
  float handBrake() const { return hand_; }
  float steer() const { return steer_; }
  float speed() const;  // signed, along the heading
  // Its brake lights: lit while a brake is on (the foot brake going
  // forwards, the hand brake always).
  bool brakesOn() const { return braking_; }
  // Metres its wheels have rolled and their lock now (degrees, positive
  // right), for the wheels drawn.
  float rolled() const { return rolled_; }
  float wheelAngle() const { return steer_ * maxSteerAngle; }

  void fixedUpdate() override;
  static void bind(ClassBuilder<CarMover>& b);

 private:
  float accel_ = 0, foot_ = 0, hand_ = 0, steer_ = 0;
  bool braking_ = false;
  float rolled_ = 0;
};

}  // namespace engine
