#pragma once
// The bus's run through a level: every hit it takes is felt (a bump whose
// loudness follows the impact, a short shake of the gameplay camera, a puff
// of dust where it struck), the hits against walls, buildings, trees and
// traffic that are hard enough are counted, once per contact however long
// the bus stays pressed on, and the clock runs from the moment the bus first
// moves (the opening, the intros and the instructions are not the player's
// time) until the level is completed. Then the run is rated by the star
// rule (state/StarRule.h) against its route's par.
//
// On each bus, beside its vehicle controller. The sound, the shake and the
// dust are optional: without them the hit is still counted.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class AudioSource;
class CameraShake;
class ParticleEmitter;
struct Collision;
}  // namespace engine

namespace game {

class RunRecord : public engine::Behaviour {
 public:
  // Slower than this a touch is not felt at all (nudging a kerb, parking).
  static constexpr float kFelt = 0.5f;  // m/s closing speed
  // From this on a hit counts against the rating and shakes the camera;
  // slower, a scrape is only heard.
  static constexpr float kCountedImpact = 2.0f;  // m/s, about 7 km/h
  // At this and harder the bump is loudest, the shake and the dust fullest.
  static constexpr float kFullImpact = 12.0f;  // m/s, about 43 km/h
  // The softest bump felt, as a share of the loudest.
  static constexpr float kQuietest = 0.15f;
  // The dust of the softest counted hit and of a full one.
  static constexpr int kLeastDust = 3;
  static constexpr int kMostDust = 12;
  // The bus has started once it goes faster than this.
  static constexpr float kMoving = 0.5f;  // m/s

  engine::Ref<engine::AudioSource> bump;      // plays the "bump" clip
  engine::Ref<engine::CameraShake> shake;     // on the gameplay camera
  engine::Ref<engine::ParticleEmitter> dust;  // let out where it struck
  // What the run has come to (read-outs for the console and the panel).
  int32_t hits = 0;
  float seconds = 0;  // since the bus first moved
  float par = 0;      // the level's par, once rated
  int32_t stars = 0;  // 1 to 3 once rated, 0 before

  // How a hit at `impact` m/s is felt: the bump's volume (before the game's
  // sound setting), the camera's shake (0..1) and how much dust flies.
  static float volumeFor(float impact);
  static float shakeFor(float impact);
  static int dustFor(float impact);
  // Whether a hit counts against the rating: something standing (no body)
  // or traffic, at kCountedImpact or harder.
  static bool counts(const engine::Collision& hit);

  bool started() const { return moving_; }
  bool rated() const { return rated_; }
  // The level is completed: the clock stops, the run is rated against
  // `parSeconds` and no more hits count.
  int rate(double parSeconds);

  void onCollisionEnter(const engine::Collision& hit) override;
  void update() override;

  static void bind(engine::ClassBuilder<RunRecord>& b);

 private:
  bool moving_ = false;
  bool rated_ = false;
  double clock_ = 0;
};

}  // namespace game
