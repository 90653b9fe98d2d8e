#pragma once
// A small puff of particles: dust off a scrape, sparks, exhaust smoke. Each
// particle is a soft round blob that flies from where it was let out, slows
// by `drag`, rises (or falls) by `rise`, grows from `startSize` to
// `endSize` and fades out over its `lifetime`. The pool is fixed at
// `capacity` when the emitter wakes: a new particle takes the place of the
// oldest once it is full, so a burst never allocates and a busy emitter
// never grows. Bursts come from code (emit) or from its Burst operation;
// while `emitting`, it lets out `rate` a second by itself from its object,
// along its object's `direction`. Time is the game's: a paused game holds
// its particles where they are.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class ParticleEmitter : public Behaviour {
 public:
  struct Particle {
    Vec3 position{}, velocity{};
    float age = 0, lifetime = 0;  // alive while age < lifetime
  };

  int32_t capacity = 32;    // the pool, fixed when it wakes
  float lifetime = 0.8f;    // seconds
  float speed = 2.5f;       // m/s as let out
  float spread = 0.6f;      // 0: all along the direction given, 1: any way in its half of space
  float rise = -1.5f;       // m/s^2 upwards (negative: it settles)
  float drag = 2.5f;        // share of its speed lost per second
  float startSize = 0.3f;   // metres across
  float endSize = 1.2f;
  Color color{0.62f, 0.56f, 0.48f, 0.7f};  // and its opacity as let out
  int32_t burstCount = 8;   // what Burst lets out
  bool emitting = false;    // letting out `rate` a second by itself
  float rate = 10;
  Vec3 direction{0, 1, 0};  // in its object's frame, for Burst and `emitting`

  // Lets `count` particles out at `at`, flying about `towards` (a direction,
  // any length), at `speedScale` times its speed.
  void emit(int count, Vec3 at, Vec3 towards, float speedScale = 1);
  void Burst();
  // Every particle goes.
  void Clear();

  const std::vector<Particle>& pool() const { return pool_; }
  int alive() const;
  // How a particle looks now: its size across and its colour with opacity.
  float sizeOf(const Particle& p) const;
  Color colorOf(const Particle& p) const;

  void awake() override;
  void update() override;

  static void bind(ClassBuilder<ParticleEmitter>& b);

 private:
  float random();  // -1..1, the same run after run
  Vec3 scatter(Vec3 towards);
  std::vector<Particle> pool_;
  size_t next_ = 0;  // where the next one goes: the oldest once full
  uint32_t seed_ = 0x9e3779b9u;
  float owed_ = 0;   // particles due from `rate` and not yet let out
};

}  // namespace engine
