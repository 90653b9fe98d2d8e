/*
 * Turns the latest driver inputs into a body velocity and yaw rate at each physics step. drive()
 * only stores the clamped inputs, which stay in force until its next call; fixedUpdate applies
 * them.
 */
#include "sim/vehicle/CarMover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Body.h"
#include "engine/scene/World.h"

namespace engine {

void CarMover::drive(float accel, float footBrake, float handBrake, float steer) {
  accel_ = std::clamp(accel, -1.0f, 1.0f);
  foot_ = std::clamp(footBrake, -1.0f, 1.0f);
  hand_ = std::clamp(handBrake, 0.0f, 1.0f);
  steer_ = std::clamp(steer, -1.0f, 1.0f);
}

float CarMover::speed() const {
  Body* b = object().get<Body>();
  return b ? dot(b->velocity, object().forward()) : 0.0f;
}

void CarMover::fixedUpdate() {
  Body* b = object().get<Body>();
  if (!b || b->kinematic) {
    braking_ = hand_ > 0;
    return;
  }
  const float dt = static_cast<float>(World::kFixedStep);
  Object& o = object();
  Vec3 fwd = o.forward();
  fwd.y = 0;
  fwd = fwd.normalized();
  float v = dot(b->velocity, fwd);
  // Braking first (it never throws the car backwards), then the throttle.
  float footBraking = v > 0 ? std::max(0.0f, -foot_) : 0.0f;
  braking_ = footBraking > 0 || hand_ > 0;
  float brake = std::max(footBraking, hand_) * braking * dt;
  // Braking ends at zero from either side: v 0.1 with brake 0.2 gives 0, not -0.1.
  v = v > 0 ? std::max(0.0f, v - brake) : std::min(0.0f, v + brake);
  // A shared pedal axis at -1 only brakes while rolling forwards; once v is 0, footBraking is 0
  // too and the same input reverses the car.
  if (hand_ < 0.5f && !(accel_ < 0 && footBraking > 0)) v += accel_ * acceleration * dt;
  v = std::clamp(v, -maxSpeed * 0.3f, maxSpeed);
  // Sideways speed is dropped; vertical speed is kept, so falling carries on.
  b->velocity = fwd * v + Vec3{0, b->velocity.y, 0};
  rolled_ += v * dt;
  float angle = steer_ * maxSteerAngle * kDegToRad;
  // At v 5.4, wheelbase 2.7 and 35 degrees of lock: 2 * 0.70 rad/s, about 80 degrees per second. A
  // negative v flips the turn.
  b->yawRate = std::abs(v) > 0.05f ? v / std::max(0.5f, wheelBase) * std::tan(angle) * kRadToDeg : 0.0f;
}

void CarMover::bind(ClassBuilder<CarMover>& b) {
  b.kind("carmover")
      .field("maxSpeed", &CarMover::maxSpeed)
      .field("acceleration", &CarMover::acceleration)
      .field("braking", &CarMover::braking)
      .field("maxSteerAngle", &CarMover::maxSteerAngle)
      .field("wheelBase", &CarMover::wheelBase);
}
ENGINE_REGISTER(CarMover)

}  // namespace engine
