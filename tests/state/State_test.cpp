// The completion record and the sound manager.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "state/CompletionRecord.h"
#include "state/SoundManager.h"
#include "support/Completion.h"
#include "support/Content.h"
#include "support/TestWorld.h"

using namespace engine;
using game::SoundManager;
using testing_support::runSeconds;
using testing_support::SceneWorld;

// Twelve runs go past both caps: the counter stops at the tenth and the fill at the eleventh, so
// the last run must change neither.
TEST(CompletionRecord, WritesSharedAndModeKeysAndSaturates) {
  Store s;
  // Pay is added to a negative balance as it stands: -20 + 12 * 100 = 1180.
  s.setInt("TotalCash_Purple", -20);
  for (int i = 1; i <= 12; ++i) {
    game::recordCompletion(s, game::keys::kMode1, 2);
    if (i == 10) {
      EXPECT_EQ(s.getInt("Total_Mode_CompltM2"), 100);
    }
    if (i == 11) {
      // Ten additions of 0.1f stay below the 1.1 limit, so an eleventh is made and lands on this
      // float, compared exactly.
      EXPECT_EQ(s.getFloat("fillM2"), 1.1000001f);
    }
  }
  testing_support::expectCompletionRecord(s, testing_support::kMode1Record, 2, 12, {.purple = -20});
  // Other modes' keys stay untouched; a balance at the top is clamped, not wrapped.
  EXPECT_FALSE(s.hasKey("UnlockLevelM22"));
  EXPECT_FALSE(s.hasKey("fillM1"));
  // 47 below the 32-bit maximum, so the 500 coins of one completion would overflow it.
  s.setInt("TotalCash", 2147483600);
  game::recordCompletion(s, game::keys::kMode2, 0);
  EXPECT_EQ(s.getInt("TotalCash"), 2147483647);
  // Level 0 after the prefix "UnlockLevelM2", not a level 20.
  EXPECT_EQ(s.getInt("UnlockLevelM20"), 1);
  EXPECT_EQ(s.getInt("Total_Mode_Complt_M10"), 10);
}

namespace {
const std::string kSoundScene = std::string(R"({"objects": [)") + testing_support::kSoundManagerObject + "]}";
}

// Each test starts in a scene that has a manager; "Other" has none, so a manager found after
// loading it must have survived the load.
class SoundManagerTest : public ::testing::Test {
 protected:
  SceneWorld sw{{"Consent", "Other"}};
  void SetUp() override {
    sw.scene("Consent", kSoundScene);
    sw.scene("Other", R"({"objects": [{"name": "Nothing"}]})");
    sw.start("Consent");
    sw.world->frame();
  }
  World& w() { return *sw.world; }
};

TEST_F(SoundManagerTest, MusicOperationsSetClipThenPlayOrStop) {
  SoundManager& m = SoundManager::instance();
  AudioSource& music = m.music();
  m.PlaymenuSound();
  runSeconds(w(), 2);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_GT(music.playTime(), 1.9);
  m.PlaymenuSound();  // restarts from the beginning
  // Exactly zero, because no frame runs between the restart and this check.
  EXPECT_EQ(music.playTime(), 0);
  EXPECT_TRUE(music.isPlaying());

  m.PlayGameMusic();
  EXPECT_EQ(music.clip, "game");
  // Stopping this way still changes the clip, from "game" to "menuSound", while StopMusic below
  // leaves the clip alone.
  m.PlaymenuSoundoff();
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(music.clip, "menuSound");

  m.PlayGameMusic1();
  m.StopMusic();
  EXPECT_EQ(music.clip, "game1");
  EXPECT_FALSE(music.isPlaying());
  // Sets no clip of its own: it plays whichever was set last, here "game1".
  m.PlayChristmasMusic();
  EXPECT_EQ(music.clip, "game1");
  EXPECT_TRUE(music.isPlaying());

  m.PlayBeepSound();
  EXPECT_EQ(m.effects().clip, "beep");
  EXPECT_TRUE(m.effects().isPlaying());
}

TEST_F(SoundManagerTest, FirstManagerStaysInstanceAndSurvivesLoads) {
  SoundManager* first = SoundManager::Instance;
  ASSERT_NE(first, nullptr);
  first->PlaymenuSound();
  w().loadScene("Consent");  // loading the scene again makes a second manager
  w().frame();
  EXPECT_EQ(SoundManager::Instance, first);
  // The second manager is not destroyed, it just never takes over Instance.
  EXPECT_EQ(w().findAll<SoundManager>().size(), 2u);
  w().loadScene("Other");
  w().frame();
  EXPECT_EQ(SoundManager::Instance, first);
  // Still playing from the one call before both loads.
  EXPECT_TRUE(first->music().isPlaying());
}

// Built without the fixture, whose SetUp would load a manager. The Instance field can be compared
// with null, while instance() throws.
TEST(SoundManagerMissing, CallersGetALoggedErrorNotACrash) {
  SceneWorld sw{{"Other"}};
  sw.scene("Other", R"({"objects": [{"name": "Nothing"}]})");
  World& w = sw.start("Other");
  EXPECT_EQ(SoundManager::Instance, nullptr);
  EXPECT_THROW(SoundManager::instance(), ScriptError);
  (void)w;
}
