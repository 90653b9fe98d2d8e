/*
 * Turns knocks into a fading wobble: shake() raises the strength, update() advances the phase and
 * drains the strength, and offset() and tilt() derive the pose from both without changing them.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr float kTau = 6.2831853f;
// Each axis trembles at its own multiple of the frequency, so the view
// wanders instead of swinging along a line; every sum of two sines stays
// within -1..1 once halved.
constexpr float kSideRate = 1.0f, kSideRate2 = 2.3f;
constexpr float kUpRate = 1.37f, kUpRate2 = 2.9f;
constexpr float kRollRate = 0.83f, kRollRate2 = 1.9f;

float tremble(double t, float f, float a, float b) {
  // The 1.3 shift makes a knock show at once: at t = 0 this gives 0.5 * sin(1.3), about 0.48, not
  // 0.
  return 0.5f * (std::sin(kTau * f * a * float(t)) + std::sin(kTau * f * b * float(t) + 1.3f));
}
}  // namespace

void CameraShake::shake(float amount) {
  // Without this an infinite amount would clamp to a full knock.
  if (!std::isfinite(amount)) return;
  strength_ = std::max(strength_, std::clamp(amount, 0.0f, 1.0f));
}

Vec3 CameraShake::offset() const {
  if (strength_ <= 0) return {};
  float s = strength_ * maxOffset;
  return {s * tremble(phase_, frequency, kSideRate, kSideRate2), s * tremble(phase_, frequency, kUpRate, kUpRate2), 0};
}

float CameraShake::tilt() const {
  return strength_ <= 0 ? 0.0f : strength_ * maxTilt * tremble(phase_, frequency, kRollRate, kRollRate2);
}

void CameraShake::update() {
  if (strength_ <= 0) return;
  const float dt = world().unscaledDeltaTime();
  phase_ += dt;
  // With settle 0.5 a knock of 0.5 is gone after 0.25 s; settle 0 ends it at the next update.
  strength_ = settle > 0 ? std::max(0.0f, strength_ - dt / settle) : 0.0f;
  // Starting again from 0 keeps the phase small, so its cast to float stays precise.
  if (strength_ == 0) phase_ = 0;
}

void CameraShake::bind(ClassBuilder<CameraShake>& b) {
  b.kind("shake")
      .field("maxOffset", &CameraShake::maxOffset, need().range(0, 10))
      .field("maxTilt", &CameraShake::maxTilt, need().range(0, 45))
      .field("settle", &CameraShake::settle, need().range(0, 60))
      .field("frequency", &CameraShake::frequency, need().range(0, 100));
}
ENGINE_REGISTER(CameraShake)

}  // namespace engine
