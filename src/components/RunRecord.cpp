/*
 * Turns each new contact into a count and up to three effects, and keeps the clock that the rating
 * is worked out from. The static functions map an impact speed to volume, shake and dust through
 * one shared 0 to 1 strength, and onCollisionEnter applies them. Once rate has latched rated_,
 * both callbacks return at once, so the hits and the time stay as they were rated.
 */
#include "components/RunRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/vehicle/VehicleController.h"
#include "state/StarRule.h"

namespace game {

namespace {
// How far a hit is from the softest felt (0) to a full one (1).
float strength(float impact, float from) {
  // std::clamp would pass a NaN straight through, so it is stopped here.
  if (!std::isfinite(impact) || impact < from) return 0;
  return std::clamp((impact - from) / (RunRecord::kFullImpact - from), 0.0f, 1.0f);
}
// Dust flies off the wall and a little up, not into the ground.
constexpr float kDustLift = 0.6f;
// A harder hit throws the dust faster, from this share of the emitter's speed.
constexpr float kSlowestDust = 0.5f;
}  // namespace

float RunRecord::volumeFor(float impact) {
  if (!std::isfinite(impact) || impact < kFelt) return 0;
  // At 6.25 m/s the strength is 5.75 / 11.5 = 0.5, giving 0.15 + 0.85 * 0.5 = 0.575.
  return kQuietest + (1.0f - kQuietest) * strength(impact, kFelt);
}

float RunRecord::shakeFor(float impact) {
  if (!std::isfinite(impact) || impact < kCountedImpact) return 0;
  // Measured from kFelt, not from the threshold above, so a hit at 2 m/s already shakes by 1.5 /
  // 11.5, about 0.13.
  return strength(impact, kFelt);
}

int RunRecord::dustFor(float impact) {
  if (!std::isfinite(impact) || impact < kCountedImpact) return 0;
  // At 7 m/s: strength 0.5, times 9 is 4.5, rounded to 5, so 8 in all.
  return kLeastDust + static_cast<int>(std::lround(strength(impact, kCountedImpact) * (kMostDust - kLeastDust)));
}

bool RunRecord::counts(const engine::Collision& hit) {
  if (!std::isfinite(hit.impactSpeed) || hit.impactSpeed < kCountedImpact) return false;
  // A body without a TrafficCar is felt but not counted.
  return !hit.otherBody || (hit.other && hit.other->get<engine::TrafficCar>());
}

void RunRecord::onCollisionEnter(const engine::Collision& hit) {
  if (rated_) return;
  const float impact = hit.impactSpeed;
  if (counts(hit)) ++hits;
  if (engine::AudioSource* a = bump.get(); a && volumeFor(impact) > 0) {
    // As loud as the game's sound lets the bus's engine be.
    auto* vc = object().get<engine::VehicleController>();
    float sound = vc ? std::clamp(vc->maxEngineVolume, 0.0f, 1.0f) : 1.0f;
    a->volume = volumeFor(impact) * sound;
    a->play();
  }
  if (engine::CameraShake* s = shake.get(); s && shakeFor(impact) > 0) s->shake(shakeFor(impact));
  if (engine::ParticleEmitter* d = dust.get(); d && dustFor(impact) > 0) {
    float speedScale = kSlowestDust + (1.0f - kSlowestDust) * strength(impact, kCountedImpact);
    d->emit(dustFor(impact), hit.point, hit.normal + engine::Vec3{0, kDustLift, 0}, speedScale);
  }
}

void RunRecord::update() {
  if (rated_) return;
  if (!moving_) {
    auto* vc = object().get<engine::VehicleController>();
    // The absolute value lets reversing start the clock too; stopping later does not pause it.
    if (!vc || std::abs(vc->speed()) <= kMoving) return;
    moving_ = true;
  }
  clock_ += engine::world().deltaTime();
  seconds = static_cast<float>(clock_);
}

int RunRecord::rate(double parSeconds) {
  // A second call returns the first result and ignores its par.
  if (!rated_) {
    rated_ = true;
    par = static_cast<float>(parSeconds);
    stars = stars::starsFor(clock_, hits, parSeconds);
  }
  return stars;
}

void RunRecord::bind(engine::ClassBuilder<RunRecord>& b) {
  using engine::optional;
  b.field("bump", &RunRecord::bump, optional())
      .field("shake", &RunRecord::shake, optional())
      .field("dust", &RunRecord::dust, optional())
      .field("hits", &RunRecord::hits)
      .field("seconds", &RunRecord::seconds)
      .field("par", &RunRecord::par)
      .field("stars", &RunRecord::stars);
}
ENGINE_REGISTER(RunRecord)

}  // namespace game
