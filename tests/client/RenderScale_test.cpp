// The render scale the window draws the 3D world at: a fixed setting
// holds; the automatic one starts within the pixel budget, steps down only
// while the frames get cheaper for it, and back up once they are light.
// Frames are fed as figures, no window or GPU.
#include <gtest/gtest.h>

#include <functional>

#include "client/RenderScale.h"

using client::RenderScale;

namespace {

// Whole windows of frames, each frame's work given by the scale drawn at.
void feed(RenderScale& r, int windows, const std::function<double(float)>& workAt) {
  for (int i = 0; i < windows * RenderScale::kWindowFrames; ++i) r.frame(workAt(r.scale()));
}

TEST(RenderScale, AFixedSettingHoldsWhateverTheFramesTake) {
  struct Case {
    float setting, scale;
  } cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.8f, 0.8f}, {3.0f, RenderScale::kHighest}, {0.1f, RenderScale::kLowest}};
  for (const Case& c : cases) {
    RenderScale r(c.setting);
    r.resize(2400, 1080);
    EXPECT_FALSE(r.automatic());
    feed(r, 10, [](float) { return 40.0; });
    EXPECT_FLOAT_EQ(r.scale(), c.scale) << "setting " << c.setting;
  }
}

TEST(RenderScale, TheAutomaticSettingStartsAtTheLargestStepWithinThePixelBudget) {
  struct Case {
    int width, height;
    float scale;
  } cases[] = {{1280, 720, 1.0f}, {640, 360, 1.0f}, {1600, 900, 0.7f}, {1920, 1080, 0.6f}, {2400, 1080, 0.5f},
               {7680, 4320, 0.5f}};
  for (const Case& c : cases) {
    RenderScale r;
    r.resize(c.width, c.height);
    EXPECT_TRUE(r.automatic());
    EXPECT_FLOAT_EQ(r.scale(), c.scale) << c.width << "x" << c.height;
  }
}

TEST(RenderScale, SlowFramesPaidByThePixelsStepDownWhileEachStepPays) {
  RenderScale r;
  r.resize(1280, 720);
  // 2 ms whatever the size, 10 ms for the whole window's pixels.
  auto work = [](float s) { return 2.0 + 10.0 * double(s) * double(s); };
  feed(r, 1, work);
  EXPECT_FLOAT_EQ(r.scale(), 0.85f);  // 12 ms: over the budget, a step down on trial
  feed(r, 3, work);
  // 0.85: 9.2 ms, 0.7: 6.9 ms, 0.6: 5.6 ms, inside the budget: it stays.
  EXPECT_FLOAT_EQ(r.scale(), 0.6f);
  feed(r, 20, work);
  EXPECT_FLOAT_EQ(r.scale(), 0.6f);
}

TEST(RenderScale, AStepDownThatDoesNotPayIsUndoneAndNotTriedAgain) {
  RenderScale r;
  r.resize(1280, 720);
  // The work is not in the pixels (the stretch even costs a little).
  auto work = [](float s) { return s < 1 ? 12.5 : 12.0; };
  feed(r, 1, work);
  EXPECT_FLOAT_EQ(r.scale(), 0.85f);
  feed(r, 1, work);
  EXPECT_FLOAT_EQ(r.scale(), 1.0f);
  feed(r, 20, work);
  EXPECT_FLOAT_EQ(r.scale(), 1.0f);
  // A new drawing size starts over, trials and all.
  r.resize(1280, 720);
  feed(r, 1, work);
  EXPECT_FLOAT_EQ(r.scale(), 0.85f);
}

TEST(RenderScale, LightFramesStepBackUpAfterSeveralWindowsButNotPastTheBudget) {
  RenderScale r;
  r.resize(1920, 1080);  // starts at 0.6
  feed(r, 1, [](float) { return 20.0; });
  feed(r, 1, [](float) { return 10.0; });  // the trial paid: 0.5
  ASSERT_FLOAT_EQ(r.scale(), 0.5f);
  auto light = [](float) { return 2.0; };
  feed(r, RenderScale::kCalmWindows - 1, light);
  EXPECT_FLOAT_EQ(r.scale(), 0.5f);
  feed(r, 1, light);
  EXPECT_FLOAT_EQ(r.scale(), 0.6f);
  feed(r, 5 * RenderScale::kCalmWindows, light);
  EXPECT_FLOAT_EQ(r.scale(), 0.6f);  // the pixel budget's step
}

TEST(RenderScale, AFewLongFramesInAWindowDoNotMoveIt) {
  RenderScale r;
  r.resize(1280, 720);
  int frame = 0;
  // A scene loading: a handful of frames of 200 ms among light ones.
  feed(r, 10, [&frame](float) { return ++frame % 10 == 0 ? 200.0 : 4.0; });
  EXPECT_FLOAT_EQ(r.scale(), 1.0f);
}

}  // namespace
