// The camera views: the view indicator's shown image puts the chase camera
// into its view, in a scene written here and in the level scenes, where the
// camera button steps the indicator.
#include <gtest/gtest.h>

#include "components/CameraViewSwitch.h"
#include "components/targetfollow.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiAction.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/Near.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::expectNear;
using testing_support::SceneWorld;

namespace {

const char* kScene = R"({"objects": [
  {"id": "bus0", "pos": [0, 0, 0]},
  {"id": "cam", "pos": [0, 10, -40], "components": [
    {"type": "Camera", "fieldOfView": 60},
    {"type": "targetfollow", "target": ["bus0", "bus0", "bus0"], "locationOffset": [9, 9, 9]},
    {"type": "CameraViewSwitch", "follow": "cam", "indicator": ["v0", "v1", "v2", "v3"],
     "locationOffsets": [[0, 5, -14], [0, 8, -24], [0, 22, -6], [0.6, 2.4, 4.9]],
     "rotationOffsets": [[11, 0, 0], [12, 0, 0], [65, 0, 0], [4, 0, 0]],
     "smoothSpeeds": [0.125, 0.1, 0.125, 1],
     "fieldOfViews": [62, 58, 60, 75]}]},
  {"id": "v0"}, {"id": "v1", "active": false}, {"id": "v2", "active": false}, {"id": "v3", "active": false}
]})";

struct View {
  Vec3 loc, rot;
  float smooth, fov;
};
const View kViews[] = {{{0, 5, -14}, {11, 0, 0}, 0.125f, 62},
                       {{0, 8, -24}, {12, 0, 0}, 0.1f, 58},
                       {{0, 22, -6}, {65, 0, 0}, 0.125f, 60},
                       {{0.6f, 2.4f, 4.9f}, {4, 0, 0}, 1.0f, 75}};

struct CameraViewSwitchTest : ::testing::Test {
  SceneWorld sw{{"A"}};
  World* w = nullptr;
  game::targetfollow* follow = nullptr;
  game::CameraViewSwitch* views = nullptr;
  Camera* cam = nullptr;

  void SetUp() override {
    game::selections::reset();
    sw.scene("A", kScene);
    w = &sw.start("A");
    w->frame();
    Object& c = *w->findById("cam");
    follow = c.get<game::targetfollow>();
    views = c.get<game::CameraViewSwitch>();
    cam = c.get<Camera>();
  }
  void show(int k) {
    for (int i = 0; i < 4; ++i) w->findById("v" + std::to_string(i))->setActive(i == k);
  }
  void expectView(int k) {
    SCOPED_TRACE("view " + std::to_string(k));
    EXPECT_EQ(views->view, k);
    expectNear(follow->locationOffset, kViews[k].loc, 1e-4f);
    expectNear(follow->rotationOffset, kViews[k].rot, 1e-4f);
    EXPECT_FLOAT_EQ(follow->smoothSpeed, kViews[k].smooth);
    EXPECT_FLOAT_EQ(cam->fieldOfView, kViews[k].fov);
  }
};

TEST_F(CameraViewSwitchTest, TheShownImagePicksTheViewFromTheStartAndOnEveryChange) {
  expectView(0);  // the scene's own offsets give way to the shown view at once
  for (int k : {1, 2, 3, 0, 2}) {
    show(k);
    w->frame();
    expectView(k);
  }
}

TEST_F(CameraViewSwitchTest, NoImageShownKeepsTheViewAndSeveralShownTakeTheFirst) {
  show(2);
  w->frame();
  show(-1);
  w->frame();
  expectView(2);
  w->findById("v3")->setActive(true);
  w->findById("v1")->setActive(true);
  w->frame();
  expectView(1);
}

TEST_F(CameraViewSwitchTest, TheCockpitViewRidesWithTheBus) {
  show(3);
  w->frame();
  Object& bus = *w->findById("bus0");
  bus.setPosition({30, 0, 80});
  bus.setEulerAngles({0, 90, 0});
  w->frame();
  // Smoothing 1 sets the camera on the offset pose at the next physics step.
  expectNear(w->findById("cam")->position(), Vec3{34.9f, 2.4f, 79.4f}, 1e-3f);
}

// The level scenes: the camera button calls the controller's Cam_PNG, which
// only steps the indicator; the chase camera follows the indicator.
class LevelCameraViews : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelCameraViews, TheCameraButtonStepsTheChaseCameraThroughItsFourViews) {
  const std::string scene = GetParam();
  game::selections::reset();
  auto w = testing_support::startAt(scene);
  ASSERT_TRUE(w);
  w->frame();
  auto* views = w->findFirst<game::CameraViewSwitch>();
  ASSERT_NE(views, nullptr);
  game::targetfollow& follow = *views->follow;
  Component* controller = nullptr;
  w->forEachObject([&](Object& o) {
    for (auto& c : o.components())
      if (!controller && c->classInfo().op("Cam_PNG")) controller = c.get();
  });
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(views->view, 0);
  std::vector<Vec3> seen{follow.locationOffset};
  for (int press = 1; press <= 4; ++press) {
    ASSERT_TRUE(w->callOperation(*controller, "Cam_PNG", OpArg{}));
    w->frame();
    EXPECT_EQ(views->view, press % 4);
    seen.push_back(follow.locationOffset);
  }
  // Four different views, and the fourth press is back at the first.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_GT((seen[a] - seen[b]).length(), 1.0f) << a << " " << b;
  expectNear(seen[4], seen[0], 1e-4f);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
  game::selections::reset();
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelCameraViews, ::testing::Values("Mode1", "Mode3"));

}  // namespace
