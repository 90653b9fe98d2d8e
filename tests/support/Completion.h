#pragma once
// The completion record: what completing a level leaves in the store, for
// the main menu, the level lists and the garage to read back. The key names
// are the saves' own and are spelled out here rather than taken from the
// game, so that a renamed key shows as a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "components/LevelStars.h"
#include "components/RunRecord.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"

namespace testing_support {

// A mode's own part of the record. (The main menu's counter and fill of
// Mode 1 carry "2" and those of Mode 2 carry "1" in their names.)
struct ModeRecord {
  const char* unlock;     // + the level: opens the next level in the mode's list
  const char* counter;    // + 10 a completion while below 100
  const char* fill;       // + 0.1 a completion while below 1.1
  const char* bestStars;  // + the level: the most stars a run of it earned, after the record
};
inline constexpr ModeRecord kMode1Record{"UnlockLevel", "Total_Mode_CompltM2", "fillM2", "BestStarsM1_"};
inline constexpr ModeRecord kMode2Record{"UnlockLevelM2", "Total_Mode_Complt_M10", "fillM1", "BestStarsM2_"};
inline constexpr ModeRecord kMode3Record{"UnlockLevelM3", "Total_Mode_Complt_M13", "fillM3", "BestStarsM3_"};
// Mode 1, 2 or 3's part.
inline const ModeRecord& modeRecord(int mode) {
  return mode == 1 ? kMode1Record : mode == 2 ? kMode2Record : kMode3Record;
}

// The balances before the first completion.
struct Balances {
  int64_t cash = 0, diamonds = 0, purple = 0;
};

// `times` completions of `level` (1, or enough to fill the bar: 11 and more)
// on a store that held `before` and no progress of the mode: "main" 6,
// "Level"+N 1, the mode's unlock key 1, 500 coins and 100 of each gem a
// completion (a balance stops at the top instead of wrapping), the counter at
// 10 a completion up to 100, and the fill at 0.1 or, full, at 1.1000001
// (eleven tenths summed in 32-bit floats).
inline void expectCompletionRecord(const engine::Store& s, const ModeRecord& mode, int level, int times,
                                   Balances before = {}) {
  SCOPED_TRACE("the completion record of level " + std::to_string(level) + " after " + std::to_string(times) +
               " completions");
  ASSERT_TRUE(times == 1 || times >= 11) << "no expected fill written down for " << times << " completions";
  const auto paid = [&](int64_t start, int64_t each) {
    return static_cast<int32_t>(std::min<int64_t>(start + each * times, std::numeric_limits<int32_t>::max()));
  };
  EXPECT_EQ(s.getInt("main"), 6);
  EXPECT_EQ(s.getInt("Level" + std::to_string(level)), 1);
  EXPECT_EQ(s.getInt(mode.unlock + std::to_string(level)), 1) << mode.unlock;
  EXPECT_EQ(s.getInt("TotalCash"), paid(before.cash, 500));
  EXPECT_EQ(s.getInt("TotalCash_Diomnd"), paid(before.diamonds, 100));
  EXPECT_EQ(s.getInt("TotalCash_Purple"), paid(before.purple, 100));
  EXPECT_EQ(s.getInt(mode.counter), std::min(10 * times, 100)) << mode.counter;
  EXPECT_EQ(s.getFloat(mode.fill), times == 1 ? 0.1f : 1.1000001f) << mode.fill;
}

// The run's rating after a completed level: the bus driven (its
// RunRecord) was rated 1 to 3 stars, the level's best under the mode's stars
// key is at least that, and the completion panel (LevelStars) lights as
// many stars and shows the run's hits.
inline void expectRunShown(engine::World& w, const ModeRecord& mode, int level) {
  SCOPED_TRACE("the run's stars on the completion panel of level " + std::to_string(level));
  const game::RunRecord* run = nullptr;
  for (const game::RunRecord* r : w.findAll<game::RunRecord>())
    if (r->object().activeInHierarchy()) {
      run = r;
      break;
    }
  ASSERT_NE(run, nullptr) << "no bus with a run is active";
  EXPECT_TRUE(run->rated());
  EXPECT_GE(run->stars, 1);
  EXPECT_LE(run->stars, 3);
  EXPECT_GE(w.store().getInt(mode.bestStars + std::to_string(level)), run->stars) << mode.bestStars;
  const game::LevelStars* panel = w.findFirst<game::LevelStars>();
  ASSERT_NE(panel, nullptr) << "no completion panel shows stars";
  EXPECT_EQ(panel->stars, run->stars);
  int lit = 0;
  for (const engine::ObjectRef& star : panel->starImages.items()) lit += star->activeSelf() ? 1 : 0;
  EXPECT_EQ(lit, run->stars);
  EXPECT_EQ(panel->hitsText->text, std::to_string(run->hits));
}

}  // namespace testing_support
