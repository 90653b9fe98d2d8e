// The level clock: counts scaled game time from the scene's start, shows
// "mm:ss", keeps its sum exact over long drives, and can be stopped and reset.
#include <gtest/gtest.h>

#include "components/TIMER.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

// The level's one TIMER writes to the label on its own object, named by "timeText". The label's
// "--:--" is text that no formatted time gives, so a test can tell whether the clock has written
// yet.
struct Clock {
  SceneWorld sw{{"Level", "Other"}};
  engine::World* w = nullptr;

  Clock() {
    sw.scene("Level", R"({"objects": [{"name": "hud", "children": [
      {"name": "Clock", "components": [{"type": "Text", "text": "--:--"}, {"type": "TIMER", "timeText": "Clock"}]}]}]})");
    sw.scene("Other", R"({"objects": []})");
    w = &sw.start("Level");
  }
  // Looked up afresh on each call, so after a scene reload it returns the new scene's clock and
  // not a stale reference.
  game::TIMER& timer() { return *w->findFirst<game::TIMER>(); }
  std::string text() { return w->findByName("Clock")->get<engine::Text>()->text; }
  void frames(long n) {
    for (long i = 0; i < n; ++i) w->frame();
  }
  // What the console's `get TIMER.elapsedTime` prints, and its `set`.
  std::string get() { return timer().classInfo().field("elapsedTime")->format(timer()); }
  bool set(const char* v) { return timer().classInfo().field("elapsedTime")->parse(timer(), v); }
};

TEST(TIMER, FormatsWholeMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Fractions are cut off, not rounded, so 59.9 still reads 00:59. Minutes don't roll over into
  // hours: 360000 / 60 gives 6000:00.
  for (auto c : {Case{0, "00:00"}, Case{0.99, "00:00"}, Case{9.5, "00:09"}, Case{59.9, "00:59"},
                 Case{59.9f, "00:59"}, Case{60, "01:00"}, Case{61.5, "01:01"}, Case{3599.99, "59:59"},
                 Case{5999.9, "99:59"}, Case{6000, "100:00"}, Case{360000, "6000:00"}})
    EXPECT_EQ(game::TIMER::format(c.seconds), c.text) << c.seconds;
}

TEST(TIMER, ShowsZeroAtStartThenCountsFrames) {
  Clock c;
  EXPECT_EQ(c.text(), "--:--");  // before the first frame the label is the scene's
  c.w->frame();
  EXPECT_EQ(c.text(), "00:00");
  // One frame has already run, so this makes 3594 in all, and 3594 / 60 = 59.9. Six more make 3600
  // frames, or 60 s, which is where the label must turn.
  c.frames(3594 - 1);  // 59.9 s of 1/60 s frames
  EXPECT_EQ(c.text(), "00:59");
  c.frames(6);
  EXPECT_EQ(c.text(), "01:00");
  EXPECT_NEAR(c.timer().elapsedTime, 60.0, 1e-4);
}

TEST(TIMER, HundredMinutesOfFramesReadHundredMinutes) {
  // 360000 steps of 1/60 s: a 32-bit running sum would fall about 12 s short.
  Clock c;
  c.frames(360000);
  EXPECT_EQ(c.text(), "100:00");
  EXPECT_NEAR(c.timer().elapsedTime, 6000.0, 0.01);
  // Read through the field's text as well, since that is what the console prints and it could lose
  // precision on the way.
  EXPECT_NEAR(std::stod(c.get()), 6000.0, 0.01);
}

TEST(TIMER, StandsStillAtTimeScaleZeroAndRunsFasterAbove) {
  Clock c;
  runSeconds(*c.w, 2);
  c.w->setTimeScale(0);  // from the next frame on
  std::string shown = c.text();
  float elapsed = c.timer().elapsedTime;
  runSeconds(*c.w, 5);
  EXPECT_EQ(c.text(), shown);
  EXPECT_EQ(c.timer().elapsedTime, elapsed);
  c.w->setTimeScale(8);
  // This extra frame adds at most 8 / 60 = 0.13 s, which the 0.2 tolerance covers. The sum is then
  // about 2 + 5 * 8 = 42 s.
  c.w->frame();
  runSeconds(*c.w, 5);
  EXPECT_NEAR(c.timer().elapsedTime, elapsed + 40.0, 0.2);
  EXPECT_EQ(c.text(), "00:42");
}

TEST(TIMER, StopStartAndReset) {
  Clock c;
  runSeconds(*c.w, 10);
  c.timer().StopCounting();
  float held = c.timer().elapsedTime;
  runSeconds(*c.w, 5);
  EXPECT_EQ(c.timer().elapsedTime, held);
  EXPECT_EQ(c.text(), "00:10");

  // The reset zeroes the sum and rewrites the label at once, with no frame in between.
  c.timer().ResetTimer();
  EXPECT_EQ(c.timer().elapsedTime, 0.0f);
  EXPECT_EQ(c.text(), "00:00");
  runSeconds(*c.w, 3);
  EXPECT_EQ(c.text(), "00:00");  // still stopped

  c.timer().StartCounting();
  // Only these 3 s count. The 3 s that passed while stopped must not be caught up, or the label
  // would read 00:06.
  runSeconds(*c.w, 3);
  EXPECT_EQ(c.text(), "00:03");
  EXPECT_NEAR(c.timer().elapsedTime, 3.0, 1e-4);
}

TEST(TIMER, FieldWrittenFromOutsideIsTakenUp) {
  Clock c;
  runSeconds(*c.w, 30);
  // The written value has to replace the time the clock counts on from. If the old 30 s were
  // carried on, the half second below would give 30.5 and not 60.4.
  ASSERT_TRUE(c.set("59.9"));
  EXPECT_EQ(c.get(), "59.9");
  c.timer().UpdateTimeText();
  EXPECT_EQ(c.text(), "00:59");
  runSeconds(*c.w, 0.5);
  EXPECT_EQ(c.text(), "01:00");
  EXPECT_NEAR(c.timer().elapsedTime, 60.4, 1e-3);

  // Stopped, the clock adds nothing of its own, so the label has only the written 6000 s to show.
  c.timer().StopCounting();
  ASSERT_TRUE(c.set("6000"));
  c.timer().UpdateTimeText();
  EXPECT_EQ(c.text(), "100:00");
}

TEST(TIMER, SceneReloadStartsAgainFromZero) {
  Clock c;
  runSeconds(*c.w, 75);
  EXPECT_EQ(c.text(), "01:15");
  c.w->loadScene(c.w->activeSceneIndex());
  c.w->frame();
  c.w->frame();
  EXPECT_EQ(c.text(), "00:00");
  // One frame is 1/60 s, about 0.017, so at most one may have been counted since the reload.
  EXPECT_LT(c.timer().elapsedTime, 0.02f);
}

// The clock on the driving display of each level scene.
struct LevelScene {
  const char* scene;
  // Class name of the behaviour that takes the go operation; read only when go is set.
  const char* controller;
  const char* go;  // the control a player presses to start driving, if any
};

class LevelClock : public ::testing::TestWithParam<LevelScene> {};

TEST_P(LevelClock, DrivingDisplayShowsTheTimeSinceTheLevelStarted) {
  const LevelScene p = GetParam();
  // The selections are not held by the world, so they are reset before the start and again at the
  // end to keep one test's choices out of the next.
  game::selections::reset();
  auto w = testing_support::startAt(p.scene);
  ASSERT_TRUE(w);

  auto clocks = w->findAll<game::TIMER>();
  ASSERT_EQ(clocks.size(), 1u);
  game::TIMER& clock = *clocks[0];
  // It sits on the driving display.
  bool onHud = false;
  for (engine::Object* o = &clock.object(); o; o = o->parent()) onHud |= o->name() == "hud" || o->name() == "GameHUD";
  EXPECT_TRUE(onHud) << clock.object().path();

  if (p.go) {
    testing_support::runSeconds(*w, 2);
    for (auto* b : w->findAll<engine::Behaviour>()) {
      if (b->className() == p.controller) {
        ASSERT_TRUE(w->callOperation(*b, p.go, {}));
      }
    }
  }
  // Wherever the display first shows, the clock counts from there.
  double from = -1;
  // Both times advance together while the clock counts, so their difference is the world time at
  // which it read zero. If that is 12 s, then at world time 42 the clock must read 30. The loop
  // gives up after 3600 frames, 60 s, and leaves from at -1.
  for (int f = 0; f < 60 * 60 && from < 0; ++f) {
    if (clock.started()) from = w->time() - clock.elapsedTime;
    w->frame();
  }
  ASSERT_GE(from, 0) << "the driving display never showed";
  EXPECT_LT(from, 20.0);
  testing_support::runSeconds(*w, 30);
  EXPECT_NEAR(clock.elapsedTime, w->time() - from, 0.05);
  std::string text = clock.timeText->text;
  EXPECT_EQ(text, game::TIMER::format(clock.elapsedTime));
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
  game::selections::reset();
}

INSTANTIATE_TEST_SUITE_P(TIMER, LevelClock,
                         ::testing::Values(LevelScene{"Mode1", "GamePlayeBusss", nullptr},
                                           LevelScene{"Mode2", "GamePlayeBusssMOde2", nullptr},
                                           LevelScene{"Mode3", "GamePlay_M3", "Inst_PanelStart"}),
                         [](const ::testing::TestParamInfo<LevelScene>& i) { return std::string(i.param.scene); });

TEST(TIMER, Mode1ClockStandsStillWhileTheLevelIsPaused) {
  game::selections::reset();
  auto w = testing_support::startAt("Mode1");
  ASSERT_TRUE(w);
  game::TIMER& clock = *w->findFirst<game::TIMER>();
  testing_support::runSeconds(*w, 10);
  for (auto* b : w->findAll<engine::Behaviour>()) {
    if (b->className() == "GamePlayeBusss") {
      ASSERT_TRUE(w->callOperation(*b, "GamePuased_BUSS", {}));
    }
  }
  testing_support::runSeconds(*w, 7.2);  // the ad break, then the pause panel and time scale 0
  // The pause has to be in force before the values are taken, or the exact comparisons below would
  // be made against a clock still running.
  ASSERT_EQ(w->timeScale(), 0.0f);
  std::string shown = clock.timeText->text;
  float elapsed = clock.elapsedTime;
  // 10 s before the call plus about 7 after it: the clock runs on through the ad break and holds
  // only once the time scale is 0.
  EXPECT_EQ(shown, "00:17");
  testing_support::runSeconds(*w, 20);
  EXPECT_EQ(clock.elapsedTime, elapsed);
  EXPECT_EQ(clock.timeText->text, shown);
  game::selections::reset();
}

}  // namespace
