#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

namespace {
// The most a pool may hold: thousands of blobs on a phone's screen are
// already more than it draws well.
constexpr int kMostParticles = 4096;
// Below this a direction is none: the particles fly up.
constexpr float kNoDirection = 1e-6f;
// Each particle flies up to a quarter faster or slower than the emitter's
// speed and lives up to 15 % shorter or longer than its lifetime, so a
// burst spreads out instead of flying and fading as one shell.
constexpr float kSpeedSpread = 0.25f;
constexpr float kLifeSpread = 0.15f;
}  // namespace

void ParticleEmitter::awake() { pool_.assign(size_t(std::clamp<int32_t>(capacity, 1, kMostParticles)), Particle{}); }

float ParticleEmitter::random() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_) / 2147483648.0f - 1.0f;
}

Vec3 ParticleEmitter::scatter(Vec3 towards) {
  Vec3 d = towards.length() > kNoDirection ? towards.normalized() : Vec3{0, 1, 0};
  // A random direction in the half of space around d, leaned towards d by
  // how little it spreads.
  Vec3 r{random(), random(), random()};
  if (dot(r, d) < 0) r = -r;
  Vec3 out = d * (1.0f - std::clamp(spread, 0.0f, 1.0f)) + r * std::clamp(spread, 0.0f, 1.0f);
  return out.length() > kNoDirection ? out.normalized() : d;
}

void ParticleEmitter::emit(int count, Vec3 at, Vec3 towards, float speedScale) {
  if (pool_.empty()) awake();
  for (int i = 0; i < count; ++i) {
    Particle& p = pool_[next_];
    next_ = (next_ + 1) % pool_.size();
    p.position = at;
    p.velocity = scatter(towards) * (speed * speedScale * (1.0f + kSpeedSpread * random()));
    p.age = 0;
    p.lifetime = std::max(0.01f, lifetime * (1.0f + kLifeSpread * random()));
  }
}

void ParticleEmitter::Burst() { emit(burstCount, object().position(), object().rotation() * direction); }

void ParticleEmitter::Clear() {
  for (Particle& p : pool_) p.age = p.lifetime = 0;
}

int ParticleEmitter::alive() const {
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.age < p.lifetime; }));
}

float ParticleEmitter::sizeOf(const Particle& p) const {
  float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return startSize + (endSize - startSize) * t;
}

Color ParticleEmitter::colorOf(const Particle& p) const {
  float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  Color c = color;
  c.a *= (1.0f - t) * (1.0f - t);  // thins out fast, then lingers faintly
  return c;
}

void ParticleEmitter::update() {
  const float dt = world().deltaTime();
  if (dt <= 0) return;
  if (emitting && rate > 0) {
    owed_ += rate * dt;
    int n = static_cast<int>(owed_);
    owed_ -= static_cast<float>(n);
    if (n > 0) emit(n, object().position(), object().rotation() * direction);
  }
  const float keep = std::exp(-std::max(0.0f, drag) * dt);
  for (Particle& p : pool_) {
    if (p.age >= p.lifetime) continue;
    p.age += dt;
    p.velocity = p.velocity * keep + Vec3{0, rise * dt, 0};
    p.position += p.velocity * dt;
  }
}

void ParticleEmitter::bind(ClassBuilder<ParticleEmitter>& b) {
  b.kind("particles")
      .field("capacity", &ParticleEmitter::capacity, need().range(1, kMostParticles))
      .field("lifetime", &ParticleEmitter::lifetime, need().range(0.01, 60))
      .field("speed", &ParticleEmitter::speed, need().range(0, 1000))
      .field("spread", &ParticleEmitter::spread, need().range(0, 1))
      .field("rise", &ParticleEmitter::rise, need().range(-1000, 1000))
      .field("drag", &ParticleEmitter::drag, need().range(0, 1000))
      .field("startSize", &ParticleEmitter::startSize, need().range(0, 100))
      .field("endSize", &ParticleEmitter::endSize, need().range(0, 100))
      .field("color", &ParticleEmitter::color)
      .field("burstCount", &ParticleEmitter::burstCount, need().range(0, kMostParticles))
      .field("emitting", &ParticleEmitter::emitting)
      .field("rate", &ParticleEmitter::rate, need().range(0, 10000))
      .field("direction", &ParticleEmitter::direction)
      .op("Burst", &ParticleEmitter::Burst)
      .op("Clear", &ParticleEmitter::Clear);
}
ENGINE_REGISTER(ParticleEmitter)

}  // namespace engine
