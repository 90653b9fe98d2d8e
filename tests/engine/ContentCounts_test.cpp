// The counts a game's content gives in game.json, and the arrays declared
// to hold one element per counted thing: the engine knows the count by its
// name only, the game says what it counts.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

class LapBoard : public Behaviour {
 public:
  Array<int32_t> times;
  static void bind(ClassBuilder<LapBoard>& b) { b.field("times", &LapBoard::times, need().per({"laps", "lap of the race"})); }
};
ENGINE_REGISTER_AS(LapBoard, "ContentCountLapBoard")

std::unique_ptr<World> worldWith(testing_support::TempDir& dir, const std::string& gameJson) {
  dir.write("game.json", gameJson);
  dir.write("scenes/S.json", R"({"objects": [{"name": "Board", "components": [
    {"type": "ContentCountLapBoard", "times": [61, 58]}]}]})");
  WorldOptions o;
  o.buildList = SceneTable({"S"});
  o.contentDir = dir.path();
  return std::make_unique<World>(std::move(o));
}

TEST(ContentCounts, EveryWholeNumberOfGameJsonIsACountByItsName) {
  testing_support::TempDir dir;
  auto w = worldWith(dir, R"({"vehicles": 3, "laps": 2, "many": 5000, "below": -4, "half": 1.5, "name": "x"})");
  EXPECT_EQ(w->contentCount("vehicles"), 3);
  EXPECT_EQ(w->contentCount("laps"), 2);
  // Held to what content can hold.
  EXPECT_EQ(w->contentCount("many"), 1000);
  EXPECT_EQ(w->contentCount("below"), 0);
  // Not whole numbers, or not there: none.
  EXPECT_EQ(w->contentCount("half"), 0);
  EXPECT_EQ(w->contentCount("name"), 0);
  EXPECT_EQ(w->contentCount("missing"), 0);
}

TEST(ContentCounts, NoneWithoutAnObjectInGameJson) {
  testing_support::TempDir dir;
  auto w = worldWith(dir, "[3]");
  EXPECT_EQ(w->contentCount("laps"), 0);
}

TEST(ContentCounts, AnArrayShortOfItsCountIsRefusedSayingWhatItCounts) {
  testing_support::TempDir dir;
  auto w = worldWith(dir, R"({"laps": 3})");
  EXPECT_FALSE(w->loadSceneNow("S"));
  EXPECT_NE(w->lastLoadError().find("one element per lap of the race (3), found 2"), std::string::npos)
      << w->lastLoadError();
}

TEST(ContentCounts, AnArrayAsLongAsItsCountLoads) {
  testing_support::TempDir dir;
  auto w = worldWith(dir, R"({"laps": 2, "vehicles": 9})");
  EXPECT_TRUE(w->loadSceneNow("S")) << w->lastLoadError();
}

}  // namespace
