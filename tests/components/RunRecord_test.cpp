// The bus's run: a hit is heard, shaken and seen as hard as it was, the
// hits that count are counted once per contact, the clock runs from the
// first move, and the completion panel shows the run's stars.
#include <gtest/gtest.h>

#include "components/LevelStars.h"
#include "components/RunRecord.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Widgets.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"

using namespace engine;
using game::RunRecord;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

struct Run : ::testing::Test {
  SceneWorld sw{{"Empty"}};
  World* w = nullptr;
  Object* bus = nullptr;
  Body* body = nullptr;
  VehicleController* vc = nullptr;
  RunRecord* run = nullptr;
  AudioSource* bump = nullptr;
  CameraShake* shake = nullptr;
  ParticleEmitter* dust = nullptr;

  void SetUp() override {
    sw.scene("Empty", R"({"objects": []})");
    w = &sw.start("Empty");
    Object& cam = w->createObject("Camera");
    cam.add<Camera>();
    shake = &cam.add<CameraShake>();
    Object& puff = w->createObject("Dust");
    dust = &puff.add<ParticleEmitter>();
    dust->capacity = 64;
    bus = &w->createObject("Bus");
    bus->setPosition({0, 1.5f, 0});
    body = &bus->add<Body>();
    body->drag = 0.01f;
    bus->add<BoxCollider>().size = {2.5f, 3, 11};
    vc = &bus->add<VehicleController>();
    bump = &bus->add<AudioSource>();
    bump->clip = "bump";
    run = &bus->add<RunRecord>();
    run->bump = bump;
    run->shake = shake;
    run->dust = dust;
    w->frame();  // start
  }
  // A wall across the road `ahead` metres in front of the bus's nose, far
  // from any other.
  Object& wallAhead(float ahead, float atX) {
    Object& wall = w->createObject("Wall");
    wall.setPosition({atX, 1.5f, 5.5f + ahead + 0.5f});
    wall.add<BoxCollider>().size = {20, 3, 1};
    return wall;
  }
  // Puts the bus at x, heading along +z at `speed`, coasting, and runs until it meets `wall`.
  void coastInto(Object& wall, float x, float speed) {
    bus->setPosition({x, 1.5f, 0});
    bus->setRotation({});
    body->velocity = {0, 0, speed};
    body->yawRate = 0;
    vc->setInputs(0, 0, 0);
    for (int f = 0; f < 600 && !w->physics().inSolidContact(*bus, wall); ++f) w->frame();
    ASSERT_TRUE(w->physics().inSolidContact(*bus, wall));
  }
};

// A slow scrape is only heard, softly; a medium hit is louder, shakes the
// camera and throws some dust; a hard one is loudest, shakes most and
// throws the most. What a hit does follows the speed it was taken at.
TEST_F(Run, ImpactSpeedSetsTheBumpsLoudnessTheShakeAndTheDust) {
  struct Case {
    const char* what;
    float speed;
    bool counted;
  };
  const Case cases[] = {{"slow scrape", 1.2f, false}, {"medium", 6, true}, {"hard", 14, true}};
  float lastVolume = 0, lastShake = 0;
  int lastDust = 0, n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float x = 100.0f * ++n;
    Object& wall = wallAhead(2, x);
    shake->shake(0);
    dust->Clear();
    const int hitsBefore = run->hits;
    coastInto(wall, x, c.speed);
    EXPECT_EQ(run->hits - hitsBefore, c.counted ? 1 : 0);
    // Heard at the loudness its speed gives, under the game's sound setting.
    EXPECT_TRUE(bump->isPlaying());
    EXPECT_NEAR(bump->volume, RunRecord::volumeFor(c.speed), 0.06f);
    EXPECT_GT(bump->volume, lastVolume);
    lastVolume = bump->volume;
    // Shaken and dusty as hard as it was (nothing for a scrape).
    EXPECT_NEAR(shake->strength(), RunRecord::shakeFor(c.speed), 0.06f);
    EXPECT_LE(shake->offset().length(), shake->maxOffset * shake->strength() * 1.5f);
    EXPECT_EQ(dust->alive(), RunRecord::dustFor(c.speed));
    if (c.counted) {
      EXPECT_GT(shake->strength(), lastShake);
      EXPECT_GT(dust->alive(), lastDust);
    } else {
      EXPECT_EQ(shake->strength(), 0.0f);
      EXPECT_EQ(dust->alive(), 0);
    }
    lastShake = shake->strength();
    lastDust = dust->alive();
  }
  // The strongest and loudest at a full hit, and no more above it.
  EXPECT_FLOAT_EQ(RunRecord::volumeFor(RunRecord::kFullImpact), 1.0f);
  EXPECT_FLOAT_EQ(RunRecord::volumeFor(30), 1.0f);
  EXPECT_FLOAT_EQ(RunRecord::shakeFor(30), 1.0f);
  EXPECT_EQ(RunRecord::dustFor(30), RunRecord::kMostDust);
  EXPECT_EQ(RunRecord::volumeFor(RunRecord::kFelt * 0.9f), 0.0f);  // not felt at all
  // The shake settles within its time, and the dust is gone after its life.
  runSeconds(*w, shake->settle + 0.1);
  EXPECT_EQ(shake->strength(), 0.0f);
  EXPECT_EQ(shake->offset(), (Vec3{}));
  runSeconds(*w, dust->lifetime * 1.2);
  EXPECT_EQ(dust->alive(), 0);
  // With the game's sound off the bump is silent.
  vc->maxEngineVolume = 0;
  coastInto(wallAhead(2, 900), 900, 8);
  EXPECT_EQ(bump->volume, 0.0f);
}

// Pressed on against a wall under full throttle for seconds, the bus has
// hit it once; backing off and driving in again is a second hit; a slow
// nudge, a body that is neither standing nor traffic, and hits after the
// level is rated do not count.
TEST_F(Run, AHitIsCountedOncePerContactAndOnlyAgainstWallsAndTraffic) {
  Object& wall = wallAhead(3, 0);
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 6);
  EXPECT_TRUE(w->physics().inSolidContact(*bus, wall));
  EXPECT_EQ(run->hits, 1);
  vc->setInputs(-1, 0, 0);
  runSeconds(*w, 3);
  EXPECT_FALSE(w->physics().inSolidContact(*bus, wall));
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 4);
  EXPECT_EQ(run->hits, 2);

  // Nudged at a crawl: not counted.
  coastInto(wallAhead(2, 200), 200, 1.0f);
  EXPECT_EQ(run->hits, 2);

  // A traffic car counts; a loose crate (a body, not traffic) does not.
  Object& car = w->createObject("Car");
  car.setPosition({400, 0.8f, 5.5f + 2 + 2.2f});
  Body& cb = car.add<Body>();
  cb.kinematic = true;
  car.add<BoxCollider>().size = {1.8f, 1.5f, 4.4f};
  car.add<TrafficCar>().setEnabled(false);  // standing: only that it is traffic matters here
  coastInto(car, 400, 6);
  EXPECT_EQ(run->hits, 3);
  Object& crate = w->createObject("Crate");
  crate.setPosition({600, 1.5f, 5.5f + 2 + 1});
  crate.add<Body>().mass = 500;
  crate.add<BoxCollider>().size = {2, 2, 2};
  coastInto(crate, 600, 6);
  EXPECT_EQ(run->hits, 3);

  // Rated, the run takes no more hits.
  run->rate(100);
  coastInto(wallAhead(2, 800), 800, 6);
  EXPECT_EQ(run->hits, 3);
}

// The clock waits for the bus to move (the opening is not the player's
// time), runs game time, and stops when the run is rated.
TEST_F(Run, TheClockRunsFromTheFirstMoveUntilTheRunIsRated) {
  runSeconds(*w, 5);
  EXPECT_FALSE(run->started());
  EXPECT_EQ(run->seconds, 0.0f);
  vc->setInputs(1, 0, 0);
  runSeconds(*w, 10);
  EXPECT_TRUE(run->started());
  EXPECT_NEAR(run->seconds, 10.0f, 0.5f);
  w->setTimeScale(0);  // paused: no time passes
  runSeconds(*w, 5);
  EXPECT_NEAR(run->seconds, 10.0f, 0.5f);
  w->setTimeScale(1);
  runSeconds(*w, 2);
  const float at = run->seconds;
  EXPECT_EQ(run->rate(at + 1), 3);  // clean and within par
  EXPECT_TRUE(run->rated());
  runSeconds(*w, 3);
  EXPECT_EQ(run->seconds, at);
  EXPECT_FLOAT_EQ(run->par, at + 1);
  EXPECT_EQ(run->rate(1), 3);  // rated once
}

// The completion panel lights as many stars as the run earned and shows
// its hits and time.
TEST_F(Run, TheCompletionPanelShowsTheRunsStarsHitsAndTime) {
  struct Case {
    int hits;
    float seconds;
    int stars;
  };
  for (Case c : {Case{0, 65, 3}, Case{2, 65, 2}, Case{5, 125, 1}}) {
    SCOPED_TRACE(c.stars);
    Object& panel = w->createObject("Complete");
    auto& stars = panel.add<game::LevelStars>();
    std::vector<ObjectRef> lit;
    for (int i = 0; i < game::LevelStars::kStarSlots; ++i) lit.push_back(&w->createObject("Star" + std::to_string(i)));
    stars.starImages.items() = lit;
    stars.hitsText = &w->createObject("Hits").add<Text>();
    stars.timeText = &w->createObject("Time").add<Text>();
    RunRecord& r = w->createObject("Run").add<RunRecord>();
    r.hits = c.hits;
    r.seconds = c.seconds;
    r.stars = c.stars;
    stars.show(r, 3);
    for (int i = 0; i < game::LevelStars::kStarSlots; ++i) EXPECT_EQ(lit[size_t(i)]->activeSelf(), i < c.stars) << i;
    EXPECT_EQ(stars.stars, c.stars);
    EXPECT_EQ(stars.best, 3);
    EXPECT_EQ(stars.hitsText->text, std::to_string(c.hits));
    EXPECT_EQ(stars.timeText->text, c.seconds < 100 ? "01:05" : "02:05");
  }
}

}  // namespace
