// The particle emitter (a fixed pool of puffs that fly, slow, grow and fade
// in game time) and the camera shake (strength that settles in real time,
// never moving its object).
#include <gtest/gtest.h>

#include "engine/render/CameraShake.h"
#include "engine/render/ParticleEmitter.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

struct Effects : ::testing::Test {
  SceneWorld sw{{"Empty"}};
  World* w = nullptr;
  void SetUp() override {
    sw.scene("Empty", R"({"objects": [
      {"name": "Puff", "pos": [0, 1, 0], "components": [{"type": "ParticleEmitter", "capacity": 8, "lifetime": 1,
        "speed": 4, "spread": 0, "rise": 0, "drag": 0, "startSize": 0.2, "endSize": 1, "burstCount": 3}]},
      {"name": "Cam", "pos": [0, 2, -10], "components": [{"type": "Camera"}, {"type": "CameraShake", "settle": 0.5}]}
    ]})");
    w = &sw.start("Empty");
    w->frame();
  }
  ParticleEmitter& puff() { return *w->findByName("Puff")->get<ParticleEmitter>(); }
  CameraShake& shake() { return *w->findByName("Cam")->get<CameraShake>(); }
};

TEST_F(Effects, ABurstFliesGrowsAndFadesOverItsLifeInAPoolThatNeverGrows) {
  ParticleEmitter& e = puff();
  e.emit(3, {0, 1, 0}, {1, 0, 0});
  EXPECT_EQ(e.alive(), 3);
  runSeconds(*w, 0.5);
  for (const auto& p : e.pool()) {
    if (p.age >= p.lifetime) continue;
    EXPECT_GT(p.position.x, 1.0f);  // flew the way it was let out
    EXPECT_NEAR(p.position.y, 1.0f, 1e-4f);
    EXPECT_GT(e.sizeOf(p), 0.2f);
    EXPECT_LT(e.sizeOf(p), 1.0f);
    EXPECT_LT(e.colorOf(p).a, e.color.a);
  }
  // Paused, the puff holds where it is.
  const Vec3 at = e.pool()[0].position;
  w->setTimeScale(0);
  runSeconds(*w, 2);
  EXPECT_EQ(e.pool()[0].position, at);
  EXPECT_EQ(e.alive(), 3);
  w->setTimeScale(1);
  runSeconds(*w, 0.7);
  EXPECT_EQ(e.alive(), 0);  // past its life (at most 15 % over the emitter's)

  // More than the pool holds: the newest take the oldest's places.
  e.emit(6, {0, 1, 0}, {0, 0, 1});
  e.emit(6, {50, 1, 0}, {0, 0, 1});
  EXPECT_EQ(e.pool().size(), 8u);
  EXPECT_EQ(e.alive(), 8);
  int fromTheLast = 0;
  for (const auto& p : e.pool()) fromTheLast += p.position.x > 49 ? 1 : 0;
  EXPECT_EQ(fromTheLast, 6);
}

TEST_F(Effects, EmittingLetsOutItsRateAndBurstItsCountFromItsObject) {
  ParticleEmitter& e = puff();
  e.Burst();
  EXPECT_EQ(e.alive(), 3);
  EXPECT_EQ(e.pool()[0].position, (Vec3{0, 1, 0}));
  e.Clear();
  EXPECT_EQ(e.alive(), 0);
  e.rate = 5;
  e.emitting = true;
  runSeconds(*w, 1);  // five let out, each living a second
  EXPECT_NEAR(e.alive(), 5, 1);
  e.emitting = false;
  runSeconds(*w, 1.3);
  EXPECT_EQ(e.alive(), 0);
}

TEST_F(Effects, AShakeGoesUpToTheHardestKnockAndSettlesInRealTimeWithoutMovingTheCamera) {
  CameraShake& s = shake();
  Object& cam = *w->findByName("Cam");
  s.shake(0.4f);
  s.shake(0.2f);  // a softer knock meanwhile does not weaken it
  EXPECT_FLOAT_EQ(s.strength(), 0.4f);
  s.shake(3);  // no more than full
  EXPECT_FLOAT_EQ(s.strength(), 1.0f);
  float most = 0;
  w->setTimeScale(0);  // it settles even while the game is paused
  for (int f = 0; f < 15; ++f) {
    w->frame();
    most = std::max(most, s.offset().length());
    EXPECT_LE(s.offset().length(), s.maxOffset * std::sqrt(2.0f) * s.strength() + 1e-6f);
    EXPECT_LE(std::abs(s.tilt()), s.maxTilt * s.strength() + 1e-6f);
    EXPECT_EQ(cam.position(), (Vec3{0, 2, -10}));
  }
  EXPECT_GT(most, 0.2f * s.maxOffset);  // it did shake
  EXPECT_LT(s.strength(), 1.0f);
  runSeconds(*w, 0.4);
  EXPECT_EQ(s.strength(), 0.0f);
  EXPECT_EQ(s.offset(), (Vec3{}));
  EXPECT_EQ(s.tilt(), 0.0f);
}

}  // namespace
