#include "engine/vehicle/CarMover.h"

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

void CarMover::fixedUpdate() {
  Body* b = object().get<Body>();
  if (!b || b->kinematic) return;
  const float dt = static_cast<float>(World::kFixedStep);
  Object& o = object();
  float v = dot(b->velocity, o.forward());
  v += accel_ * acceleration * dt;
  // As the traffic package takes it: the foot brake's negative part brakes
  // forward motion (so one "Vertical" reading can be throttle and brake);
  // the hand brake stops either way.
  float footBraking = v > 0 ? std::max(0.0f, -foot_) : 0.0f;
  float braking = std::max(footBraking, hand_) * 10.0f * dt;
  v = v > 0 ? std::max(0.0f, v - braking) : std::min(0.0f, v + braking);
  v = std::clamp(v, -maxSpeed * 0.3f, maxSpeed);
  if (std::abs(steer_) > 1e-3f && std::abs(v) > 0.05f)
    o.setRotation(Quat::angleAxis(steer_ * 40.0f * dt * std::min(1.0f, std::abs(v) / 3.0f), {0, 1, 0}) * o.rotation());
  b->velocity = o.forward() * v;
}

void CarMover::bind(ClassBuilder<CarMover>& b) {
  b.kind("carmover")
      .field("maxSpeed", &CarMover::maxSpeed)
      .field("acceleration", &CarMover::acceleration);
}
ENGINE_REGISTER(CarMover)

}  // namespace engine
