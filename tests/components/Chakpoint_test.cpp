// Checkpoint markers: only the player's buses set them off; the marker parts
// and the trigger go at the end of the frame, the effect shows, and its sound
// follows "All_Sounds".
#include <gtest/gtest.h>

#include "components/Chakpoint.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "modes/RouteDriving.h"
#include "modes/mode1/Mode1World.h"
#include "sim/vehicle/RouteDriver.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

using testing_support::SceneWorld;

namespace {

// Returns the JSON of one AudioSource. With playOnAwake set, the sound needs no play call of its
// own: it is heard once the inactive Effect object is switched on, provided the source is enabled.
std::string effectAudio(bool enabled) {
  return std::string(R"({"type": "AudioSource", "clip": "checkpoint", "playOnAwake": true, "enabled": )") +
         (enabled ? "true" : "false") + "}";
}

// The second argument is pasted as raw JSON into the Effect's component list, so a test can leave
// the sound out. The bus stands at the origin and the checkpoint 40 units ahead, so the two don't
// meet by themselves and a contact has to be made by hand.
std::string checkpointScene(const std::string& busTag, const std::string& effectComponents) {
  return R"({"objects": [
    {"name": "Bus", "tag": ")" + busTag + R"(", "components": [{"type": "Body"}, {"type": "BoxCollider", "size": [2.5, 3, 11]}]},
    {"name": "Checkpoint", "pos": [0, 0, 40], "children": [
      {"name": "Outer", "components": [{"type": "MeshRenderer"}]},
      {"name": "Inner", "components": [{"type": "MeshRenderer"}]},
      {"name": "Effect", "active": false, "components": [)" + effectComponents + R"(]},
      {"name": "Trigger", "components": [
        {"type": "BoxCollider", "size": [8, 4, 2], "trigger": true},
        {"type": "Chakpoint", "outer": "Outer", "inner": "Inner", "ectiveeffect": "Effect", "triger": "Trigger"}]}
    ]}
  ]})";
}

// The constructor runs one frame, so the checkpoint's start is already over when a test makes
// contact. The world pointer comes from the SceneWorld member, so it is good only as long as the
// Course lives.
struct Course {
  SceneWorld sw{{"Route"}};
  engine::World* w = nullptr;

  Course(const std::string& busTag, bool effectAudioEnabled = true) {
    sw.scene("Route", checkpointScene(busTag, effectAudio(effectAudioEnabled)));
    w = &sw.start("Route");
    w->frame();
  }
  engine::Object* find(const char* name) const { return w->findByName(name); }
  // Reports the contact straight to the physics without moving the bus. The result is an error
  // text, and an empty one means that the call went through.
  std::string drive() { return w->physics().touch(*w, *find("Bus"), *find("Trigger")); }
  bool effectAudioEnabled() const { return find("Effect")->get<engine::AudioSource>()->enabled(); }
};

class PlayerTags : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerTags, ContactRemovesMarkerAtEndOfFrameAndShowsEffect) {
  Course c(GetParam());
  ASSERT_EQ(c.drive(), "");
  // Marked at once, still in the scene until the frame ends.
  ASSERT_NE(c.find("Outer"), nullptr);
  EXPECT_TRUE(c.find("Outer")->destroyed());
  EXPECT_TRUE(c.find("Inner")->destroyed());
  EXPECT_TRUE(c.find("Trigger")->destroyed());
  EXPECT_TRUE(c.find("Effect")->activeSelf());

  c.w->frame();
  EXPECT_EQ(c.find("Outer"), nullptr);
  EXPECT_EQ(c.find("Inner"), nullptr);
  EXPECT_EQ(c.find("Trigger"), nullptr);
  // The effect sits outside the trigger object and outlives it.
  ASSERT_NE(c.find("Effect"), nullptr);
  EXPECT_TRUE(c.find("Effect")->activeInHierarchy());
  EXPECT_TRUE(c.find("Effect")->get<engine::AudioSource>()->isPlaying());
  EXPECT_EQ(c.w->log().errorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chakpoint, PlayerTags, ::testing::Values("Player", "Player2", "Player3", "Player4"));

// The match is exact: "player" fails on case, and "Player1" is refused although 2, 3 and 4 have
// numbered tags.
class OtherTags : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherTags, ContactChangesNothing) {
  Course c(GetParam());
  ASSERT_EQ(c.drive(), "");
  c.w->frame();
  for (const char* name : {"Outer", "Inner", "Trigger"}) {
    ASSERT_NE(c.find(name), nullptr) << name;
    EXPECT_FALSE(c.find(name)->destroyed()) << name;
  }
  EXPECT_FALSE(c.find("Effect")->activeSelf());
  // It still works for the player afterwards.
  c.find("Bus")->setTag("Player");
  // The bus still counts as touching from the first drive, so that contact is ended before the
  // next one is made under the new tag.
  ASSERT_EQ(c.w->physics().leave(*c.w, *c.find("Bus"), *c.find("Trigger")), "");
  ASSERT_EQ(c.drive(), "");
  EXPECT_TRUE(c.find("Effect")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Chakpoint, OtherTags, ::testing::Values("Car", "Untagged", "player", "Player5", "Player1", ""));

// The flag keeps "never stored" apart from a stored 0; without it allSounds is ignored. Only 3 and
// 4 override the scene: a stored 7 leaves an enabled source enabled, and a stored 0 leaves a
// disabled one disabled.
struct SoundCase {
  bool stored;
  int32_t allSounds;
  bool sceneEnabled;
  bool expected;
};

class AllSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(AllSounds, EffectAudioFollowsTheSetting) {
  const SoundCase& p = GetParam();
  Course c("Player", p.sceneEnabled);
  // Written after the checkpoint's start has run, so the rows with 3 and 4 pass only if the
  // setting is taken up later than that.
  if (p.stored) c.w->store().setInt("All_Sounds", p.allSounds);
  ASSERT_EQ(c.drive(), "");
  EXPECT_EQ(c.effectAudioEnabled(), p.expected);
}

INSTANTIATE_TEST_SUITE_P(Chakpoint, AllSounds,
                         ::testing::Values(SoundCase{false, 0, true, true},    // never stored: as the scene set it
                                           SoundCase{false, 0, false, false},
                                           SoundCase{true, 3, false, true},    // on
                                           SoundCase{true, 4, true, false},    // off
                                           SoundCase{true, 0, false, false},   // no setting
                                           SoundCase{true, 7, true, true}));

// Builds its world by hand because Course would already have used up the first frame, and with it
// the start. The request changes in that frame, while the scale in force is checked one frame
// later.
TEST(Chakpoint, StartPutsTheGameBackToNormalSpeed) {
  SceneWorld sw{{"Route"}};
  sw.scene("Route", checkpointScene("Player", effectAudio(true)));
  auto& w = sw.start("Route");
  w.setTimeScale(0);
  w.frame();  // the checkpoint's start runs here, after the request for 0
  EXPECT_EQ(w.requestedTimeScale(), 1.0f);
  w.frame();
  EXPECT_EQ(w.timeScale(), 1.0f);
}

// The Effect has a renderer but no AudioSource, and the error must come while the scene is
// starting, not at the first contact.
TEST(Chakpoint, SceneMustGiveTheEffectItsSound) {
  SceneWorld sw{{"Route"}};
  sw.scene("Route", checkpointScene("Player", R"({"type": "MeshRenderer"})"));
  EXPECT_THROW(sw.start("Route"), std::runtime_error);
}

// The markers along the Mode 1 routes, driven through as a player drives.
class Mode1Route : public ::testing::TestWithParam<int> {};

TEST_P(Mode1Route, DrivingTheLevelPassesEveryCheckpointOnItsRoute) {
  const int level = GetParam();
  // Selections are global and outlast a world, so they are cleared first; the level must then be
  // set before the scene starts.
  game::selections::reset();
  game::selections::levelMode1 = level;
  auto w = testing_support::startAt("Mode1");
  ASSERT_TRUE(w);
  w->store().setInt("All_Sounds", 3);
  testing_support::runSeconds(*w, 3.2);  // the level's route objects are out

  // References are copied out while the markers still stand, because the component that holds them
  // can go with its trigger. A reference to a destroyed object tests as false, which the final
  // loop relies on.
  struct Marker {
    engine::ObjectRef outer, inner, effect, trigger;
  };
  std::vector<Marker> markers;
  for (auto* c : w->findAll<game::Chakpoint>())
    if (c->object().activeInHierarchy()) markers.push_back({c->outer, c->inner, c->ectiveeffect, c->triger});
  // Keeps the later loops from passing on an empty or nearly empty list.
  ASSERT_GE(markers.size(), 2u);
  for (auto& m : markers) EXPECT_FALSE(m.effect->activeSelf());

  engine::RouteDriver ap(*w);
  ap.pressWhenShown = game::routeDriverPresses();
  ap.attach();
  // Level 0 is finished when "UnlockLevel0" reads 1. The loop gives up after 600 s of game time,
  // and the assertion after it then reports how far the driver got.
  const std::string done = "UnlockLevel" + std::to_string(level);
  while (w->store().getInt(done) != 1 && w->time() < 600) w->frame();
  ap.detach();
  ASSERT_EQ(w->store().getInt(done), 1) << ap.state() << " at point " << ap.nextPoint();

  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(markers[i].outer);
    EXPECT_FALSE(markers[i].inner);
    EXPECT_FALSE(markers[i].trigger);
    ASSERT_TRUE(markers[i].effect);
    EXPECT_TRUE(markers[i].effect->activeInHierarchy());
    // Holds whatever the scene's own flag says, since All_Sounds was stored as 3 before the drive.
    EXPECT_TRUE(markers[i].effect->need<engine::AudioSource>().enabled());
  }
  for (auto& line : w->log().all()) EXPECT_EQ(line.find("Chakpoint"), std::string::npos) << line;
  game::selections::reset();
}

// The upper end of Range is left out, so with n levels the tests run 0 to n - 1.
INSTANTIATE_TEST_SUITE_P(Chakpoint, Mode1Route, ::testing::Range(0, mode1_test::mode1Levels()));

}  // namespace
