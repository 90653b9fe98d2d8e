// The console's answers that depend on where it runs: `rect` in layout
// pixels headless and in screen pixels where a window maps them, and a live
// game's `frames`/`wait`, which the page's frame loop runs instead.
#include <gtest/gtest.h>

#include "app/Console.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using game::Console;
using testing_support::SceneWorld;

namespace {

constexpr const char* kScene = R"({"name": "Ui", "objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "UiRect", "stretch": true}],
   "children": [
     {"id": "ok", "name": "Ok", "components": [{"type": "UiRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0],
                                               "pos": [100, 50, 0], "size": [200, 80, 0]}]}]},
  {"id": "plain", "name": "Plain"}]})";

TEST(ConsoleRect, GivesLayoutPixelsHeadlessAndScreenPixelsThroughTheWindowsMap) {
  SceneWorld sw({"Ui"});
  sw.scene("Ui", kScene);
  engine::World& w = sw.start("Ui");
  Console c(w);
  EXPECT_EQ(c.execute("rect @Ok"), "ok 100 50 200 80");
  EXPECT_EQ(c.execute("rect @Canvas"), "ok 0 0 1280 720");
  EXPECT_EQ(c.execute("rect @Plain"), "error object 'Plain' has no user-interface rectangle");
  EXPECT_EQ(c.execute("rect"), "error usage: rect REF");

  // A phone page of 640x360 CSS pixels shows the layout at half size.
  w.app().layoutToScreen = [](float& x, float& y, float& wd, float& h) {
    x *= 0.5f, y *= 0.5f, wd *= 0.5f, h *= 0.5f;
  };
  EXPECT_EQ(c.execute("rect @Ok"), "ok 50 25 100 40");
}

TEST(ConsoleLive, FramesAndWaitAreLeftToTheLiveLoop) {
  SceneWorld sw({"Ui"});
  sw.scene("Ui", kScene);
  engine::World& w = sw.start("Ui");
  Console c(w);
  c.setLive(true);
  const auto before = w.frameCount();
  EXPECT_EQ(c.execute("frames 12"), "ok");
  EXPECT_EQ(c.takeDeferredFrames(), 12);
  EXPECT_EQ(c.execute("wait 0.5"), "ok");  // 30 frames of 1/60 s
  EXPECT_EQ(c.takeDeferredFrames(), 30);
  EXPECT_EQ(c.takeDeferredFrames(), 0);
  EXPECT_EQ(c.execute("frames -1"), "error frames takes a whole number of frames, got '-1'");
  EXPECT_EQ(c.takeDeferredFrames(), 0);
  EXPECT_EQ(w.frameCount(), before);

  c.setLive(false);
  EXPECT_EQ(c.execute("frames 3"), "ok");
  EXPECT_EQ(c.takeDeferredFrames(), 0);
  EXPECT_EQ(w.frameCount(), before + 3);
}

}  // namespace
