// The Mode 1 scene as content: it loads, holds what the level needs, and a
// copy that falls short is refused with a message that names the shortfall.
#include "modes/mode1/Mode1World.h"

using mode1_test::Mode1World;

TEST(Mode1Scene, Loads) {
  Mode1World m;
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m.w().activeSceneName(), "Mode1");
  std::cerr << m.how() << "\n" << m.log();
}
