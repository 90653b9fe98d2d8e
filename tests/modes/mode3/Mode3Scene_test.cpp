/*
 * Starts each level with each of three buses, expecting the chosen pair active and no errors
 * logged.
 */
#include "Mode3Fixture.h"

using mode3_test::Mode3;

TEST(Mode3Scene, LoadsEveryLevelWithEveryBus) {
  const int levels = testing_support::levelsOf("Mode3");
  // With zero levels the loops below would pass without checking anything.
  ASSERT_GT(levels, 0);
  for (int level = 0; level < levels; ++level)
    for (int bus = 0; bus < 3; ++bus) {
      Mode3 m(level, bus);
      ASSERT_TRUE(m.world) << level;
      EXPECT_TRUE(m.level().activeSelf());
      EXPECT_EQ(m.player->object().name(), "Bus" + std::to_string(bus));
      EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
    }
}
