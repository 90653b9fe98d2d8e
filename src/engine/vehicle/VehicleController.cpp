/*
 * Drives a vehicle from throttle, steering and brake values between -1 and 1. Each fixed step
 * picks its inputs, pushes the body along its heading, damps sideways motion and then turns it,
 * while the frame update only shapes the engine sound from the same throttle and speed. Inputs
 * come from the virtual axes for a player's vehicle, unless setInputs was called since the last
 * step.
 */
#include "engine/vehicle/VehicleController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/scene/World.h"

namespace engine {

const char* indicatorName(Indicators i) {
  switch (i) {
    case Indicators::Right: return "right";
    case Indicators::Left: return "left";
    case Indicators::All: return "all";
    default: return "off";
  }
}

bool VehicleController::blinkOn() const {
  // The phase comes from the world clock, not from the press: at 1.0 s the remainder is 0.2, so
  // lit; at 1.3 s it is 0.5, so dark.
  return indicators_ != Indicators::Off && std::fmod(world().unscaledTime(), 0.8) < 0.4;
}

float VehicleController::speed() const {
  Body* b = object().get<Body>();
  return b ? dot(b->velocity, object().forward()) : 0.0f;
}

void VehicleController::fixedUpdate() {
  Body* body = object().get<Body>();
  if (!body) return;
  World& w = world();
  if (player && !manual_) {
    throttle_ = std::clamp(w.input().axis("Vertical"), -1.0f, 1.0f);
    steer_ = std::clamp(w.input().axis("Horizontal"), -1.0f, 1.0f);
    brake_ = 0;
  }
  // Manual inputs outrank the axes for one step only, so a caller must repeat setInputs before
  // each step to keep control of a player's vehicle.
  manual_ = false;
  const float dt = static_cast<float>(World::kFixedStep);
  Object& o = object();
  Vec3 fwd = o.forward();
  float v = dot(body->velocity, fwd);
  // Engine and brakes along the heading; pressing against the motion brakes.
  float force = 0;
  // With the defaults, full throttle gives 90000 while rolling back at 2 m/s, 60000 at 10 m/s and
  // nothing from 22 m/s up.
  if (throttle_ > 0) force = v < -0.5f ? brakeForce * throttle_ : (v < maxSpeed ? motorForce * throttle_ : 0);
  else if (throttle_ < 0) force = v > 0.5f ? brakeForce * throttle_ : (v > -maxReverse ? motorForce * 0.5f * throttle_ : 0);
  if (brake_ > 0) force -= (v > 0 ? 1.0f : -1.0f) * brakeForce * brake_;
  body->addForce(fwd * force);
  // Kill sideways sliding: the tyres grip.
  Vec3 side = o.right();
  float lateral = dot(body->velocity, side);
  // The cap at 1 stops a large grip from reversing the slide instead of ending it.
  body->velocity -= side * (lateral * std::min(1.0f, grip * dt));
  // Steering: bicycle model, lock shrinking with speed.
  float lock = maxSteerAngle / (1.0f + std::abs(v) / 12.0f);
  float angle = steer_ * lock * kDegToRad;
  if (std::abs(v) > 0.05f && std::abs(angle) > 1e-4f) {
    float yawRate = v / wheelBase * std::tan(angle) * kRadToDeg;
    Quat turn = Quat::angleAxis(yawRate * dt, {0, 1, 0});
    o.setRotation(turn * o.rotation());
    // Velocity turns with the body; otherwise each turn would become sideways motion for the grip
    // to remove.
    body->velocity = turn * body->velocity;
  }
}

void VehicleController::update() {
  if (AudioSource* a = engineSound.get()) {
    float load = std::abs(throttle_);
    a->volume = maxEngineVolume * (0.35f + 0.65f * load);
    // Pitch runs from 0.8 at rest to 1.4 at maxSpeed; the inner max keeps a zero maxSpeed from
    // dividing by zero.
    a->pitch = 0.8f + 0.6f * std::min(1.0f, std::abs(speed()) / std::max(1.0f, maxSpeed));
  }
}

void VehicleController::bind(ClassBuilder<VehicleController>& b) {
  b.kind("vehicle")
      .field("maxEngineVolume", &VehicleController::maxEngineVolume)
      .field("player", &VehicleController::player)
      .field("motorForce", &VehicleController::motorForce)
      .field("brakeForce", &VehicleController::brakeForce)
      .field("maxSpeed", &VehicleController::maxSpeed)
      .field("maxReverse", &VehicleController::maxReverse)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .field("wheelBase", &VehicleController::wheelBase)
      .field("grip", &VehicleController::grip)
      .field("engineSound", &VehicleController::engineSound, optional());
}
ENGINE_REGISTER(VehicleController)

}  // namespace engine
