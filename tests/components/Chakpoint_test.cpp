// Checkpoint markers: only the player's buses set them off; the marker parts
// and the trigger go at the end of the frame, the effect shows, and its sound
// follows "All_Sounds".
#include <gtest/gtest.h>

#include "components/Chakpoint.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

using testing_support::SceneWorld;

namespace {

std::string effectAudio(bool enabled) {
  return std::string(R"({"type": "AudioSource", "clip": "checkpoint", "playOnAwake": true, "enabled": )") +
         (enabled ? "true" : "false") + "}";
}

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

struct Course {
  SceneWorld sw{{"Route"}};
  engine::World* w = nullptr;

  Course(const std::string& busTag, bool effectAudioEnabled = true) {
    sw.scene("Route", checkpointScene(busTag, effectAudio(effectAudioEnabled)));
    w = &sw.start("Route");
    w->frame();
  }
  engine::Object* find(const char* name) const { return w->findByName(name); }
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
  ASSERT_EQ(c.w->physics().leave(*c.w, *c.find("Bus"), *c.find("Trigger")), "");
  ASSERT_EQ(c.drive(), "");
  EXPECT_TRUE(c.find("Effect")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Chakpoint, OtherTags, ::testing::Values("Car", "Untagged", "player", "Player5", "Player1", ""));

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

TEST(Chakpoint, SceneMustGiveTheEffectItsSound) {
  SceneWorld sw{{"Route"}};
  sw.scene("Route", checkpointScene("Player", R"({"type": "MeshRenderer"})"));
  EXPECT_THROW(sw.start("Route"), std::runtime_error);
}

}  // namespace
