// What the window draws, read from the world without a GPU: the camera's
// view and mesh instances, indicator lamps, the user interface's quads,
// text layout in the real font, and the drawn symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "client/Font.h"
#include "client/Icons.h"
#include "client/Meshes.h"
#include "client/SceneDraw.h"
#include "client/UiDraw.h"
#include "client/UiInput.h"
#include "components/RouteGuide.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

const char* kScene = R"({"objects": [
  {"id": "camA", "name": "CamA", "pos": [0, 2, -10], "components": [{"type": "Camera", "priority": 1, "fieldOfView": 60}]},
  {"id": "camB", "name": "CamB", "pos": [0, 50, 0], "rot": [90, 0, 0], "components": [{"type": "Camera", "priority": 5}]},
  {"id": "box", "name": "Box", "pos": [3, 1, 0], "components": [{"type": "MeshRenderer", "shape": "box", "size": [2, 2, 2], "color": "#ff0000"}]},
  {"id": "glass", "name": "Glass", "pos": [0, 1, 5], "components": [{"type": "MeshRenderer", "size": [1, 1, 1], "color": "#8080ff80"}]},
  {"id": "hidden", "name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
  {"id": "bus", "name": "Bus", "components": [{"type": "Body"}, {"type": "VehicleController"},
     {"type": "MeshRenderer", "size": [2.5, 3, 11], "offset": [0, 1.5, 0], "color": "#f2b705"}],
   "children": [{"name": "IndicatorLeft", "pos": [-1.2, 1, 5.5], "components": [{"type": "MeshRenderer", "size": [0.3, 0.2, 0.1], "color": "#806020"}]},
                {"name": "Blinker_R", "pos": [1.2, 1, 5.5], "components": [{"type": "MeshRenderer", "size": [0.3, 0.2, 0.1], "color": "#806020"}]}]}
]})";

class SceneDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw.scene("A", kScene);
    w = &sw.start("A");
    w->frame();
  }
  // Where a world point lands on screen (-1..1), through the view.
  Vec3 ndc(const client::SceneView& v, Vec3 p) { return (v.projection * v.view).point(p); }
  SceneWorld sw{{"A"}};
  World* w = nullptr;
};

TEST_F(SceneDrawTest, TheEnabledCameraOfHighestPriorityGivesTheViewAndPlusXIsToTheRight) {
  auto top = client::gatherScene(*w, 16.0f / 9);
  ASSERT_TRUE(top.hasCamera);
  EXPECT_NEAR(top.cameraPosition.y, 50, 1e-4);
  w->findByName("CamB")->get<Camera>()->setEnabled(false);
  auto chase = client::gatherScene(*w, 16.0f / 9);
  EXPECT_NEAR(chase.cameraPosition.z, -10, 1e-4);
  // Looking along +Z: a point ahead and to +X is on the right half, in front of the camera.
  Vec3 p = ndc(chase, {3, 2, 0});
  EXPECT_GT(p.x, 0.05f);
  EXPECT_NEAR(p.y, 0, 1e-3);
  EXPECT_GT(p.z, -1);
  EXPECT_LT(p.z, 1);
  EXPECT_LT(ndc(chase, {-3, 2, 0}).x, -0.05f);
  w->findByName("CamA")->get<Camera>()->setEnabled(false);
  EXPECT_FALSE(client::gatherScene(*w, 1).hasCamera);
}

// The shake moves the drawn view and only it, by its offset in the
// camera's frame; live particles of active emitters are drawn, faced to
// the view, as big and as faded as they are now.
TEST_F(SceneDrawTest, AShakenCameraMovesOnlyTheViewAndLiveParticlesAreDrawn) {
  w->findByName("CamB")->get<Camera>()->setEnabled(false);
  Object& cam = *w->findByName("CamA");
  auto& shake = cam.add<CameraShake>();
  const auto still = client::gatherScene(*w, 1);
  shake.shake(1);
  bool moved = false;
  for (int f = 0; f < 10; ++f) {
    w->frame();
    const auto v = client::gatherScene(*w, 1);
    Vec3 expected = cam.position() + cam.rotation() * shake.offset();
    EXPECT_NEAR(v.cameraPosition.x, expected.x, 1e-5f);
    EXPECT_NEAR(v.cameraPosition.y, expected.y, 1e-5f);
    EXPECT_NEAR(v.cameraPosition.z, expected.z, 1e-5f);
    moved = moved || (v.cameraPosition - still.cameraPosition).length() > 1e-3f;
    EXPECT_EQ(cam.position(), (Vec3{0, 2, -10}));  // the camera itself stays put
  }
  EXPECT_TRUE(moved);
  shake.setEnabled(false);
  EXPECT_EQ(client::gatherScene(*w, 1).cameraPosition, (Vec3{0, 2, -10}));

  Object& puffs = w->createObject("Dust");
  auto& dust = puffs.add<ParticleEmitter>();
  EXPECT_TRUE(client::gatherScene(*w, 1).particles.empty());
  dust.emit(5, {0, 1, 5}, {0, 1, 0});
  w->frame();
  const auto v = client::gatherScene(*w, 1);
  ASSERT_EQ(v.particles.size(), 5u);
  const auto& first = dust.pool()[0];
  EXPECT_EQ(v.particles[0].position, first.position);
  EXPECT_FLOAT_EQ(v.particles[0].size, dust.sizeOf(first));
  EXPECT_FLOAT_EQ(v.particles[0].color.a, dust.colorOf(first).a);
  EXPECT_NEAR(dot(v.cameraRight, v.cameraUp), 0.0f, 1e-5f);
  puffs.setActive(false);
  EXPECT_TRUE(client::gatherScene(*w, 1).particles.empty());
}

TEST_F(SceneDrawTest, ActiveMeshesBecomeInstancesWithTheirPoseSizeAndColour) {
  auto v = client::gatherScene(*w, 1);
  // Box, bus body, two lamps and the ground are solid; glass and the bus shadow see-through.
  ASSERT_EQ(v.opaque.size(), 5u);
  ASSERT_EQ(v.transparent.size(), 2u);
  auto red = std::find_if(v.opaque.begin(), v.opaque.end(), [](auto& m) { return m.color.r == 1 && m.color.g == 0; });
  ASSERT_NE(red, v.opaque.end());
  const client::MeshInstance& box = *red;
  EXPECT_FLOAT_EQ(box.color.r, 1);
  Vec3 corner = box.model.point({0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(corner.x, 4, 1e-4);
  EXPECT_NEAR(corner.y, 2, 1e-4);
  EXPECT_NEAR(corner.z, 1, 1e-4);
  // See-through things are drawn far to near.
  EXPECT_GE(v.transparent[0].distance, v.transparent[1].distance);
  w->findByName("Box")->setActive(false);
  EXPECT_EQ(client::gatherScene(*w, 1).opaque.size(), 4u);
}

TEST_F(SceneDrawTest, IndicatorLampsLightOnTheirSideWhileTheBlinkIsOn) {
  auto* vc = w->findByName("Bus")->get<VehicleController>();
  auto lampColours = [&] {
    auto v = client::gatherScene(*w, 1);
    std::vector<bool> lit;
    for (auto& m : v.opaque)
      if (m.emissive && m.color.g > 0.5f && m.color.r > 0.9f && m.color.b < 0.2f) lit.push_back(true);
    return lit.size();
  };
  EXPECT_EQ(client::indicatorSide(*w->findByName("IndicatorLeft")), -1);
  EXPECT_EQ(client::indicatorSide(*w->findByName("Blinker_R")), 1);
  EXPECT_EQ(client::indicatorSide(*w->findByName("Bus")), 0);
  EXPECT_EQ(lampColours(), 0u);
  vc->setIndicators(Indicators::Left);
  // Find a moment of the blink that is on, and one that is off.
  bool sawOn = false, sawOff = false;
  for (int i = 0; i < 60; ++i) {
    w->frame();
    size_t n = lampColours();
    EXPECT_LE(n, 1u);
    (n == 1 ? sawOn : sawOff) = true;
    EXPECT_EQ(n == 1, vc->blinkOn());
  }
  EXPECT_TRUE(sawOn && sawOff);
  vc->setIndicators(Indicators::All);
  while (!vc->blinkOn()) w->frame();
  EXPECT_EQ(lampColours(), 2u);
}

// The windscreen view sits in the driver's seat, inside the bus's body: the
// bus is not drawn from there (nor its lamps or shadow), only what is ahead.
TEST_F(SceneDrawTest, FromTheDriversSeatTheBusItselfIsNotDrawn) {
  w->findByName("CamB")->get<Camera>()->setEnabled(false);
  Object& cam = *w->findByName("CamA");
  Object& bus = *w->findByName("Bus");
  auto busInstances = [&] {
    auto v = client::gatherScene(*w, 16.0f / 9);
    int n = 0;
    for (auto* list : {&v.opaque, &v.transparent})
      for (auto& m : *list) {
        const Vec3 c{m.model.at(0, 3), m.model.at(1, 3), m.model.at(2, 3)};
        const bool ground = m.model.at(0, 0) > 100, glass = m.color.b > 0.9f;
        // The body, its lamps and its shadow.
        if (!ground && !glass && std::fabs(c.x) < 1.3f && std::fabs(c.z) < 5.6f && c.y < 3.1f) ++n;
      }
    return n;
  };
  EXPECT_EQ(client::vehicleAround(*w, cam.position()), nullptr);
  EXPECT_GE(busInstances(), 4);
  cam.setPosition({-0.5f, 2.3f, 4.5f});
  EXPECT_EQ(client::vehicleAround(*w, cam.position()), &bus);
  EXPECT_EQ(busInstances(), 0);
  // What is ahead still is: the red box, moved out in front.
  w->findByName("Box")->setPosition({0, 2, 20});
  auto v = client::gatherScene(*w, 16.0f / 9);
  EXPECT_EQ(std::count_if(v.opaque.begin(), v.opaque.end(), [](auto& m) { return m.color.r == 1 && m.color.g == 0; }), 1);
  // Turned round, the body is where the bus is, wherever it stands.
  bus.setPosition({40, 0, 0});
  bus.setEulerAngles({0, 90, 0});
  EXPECT_EQ(client::vehicleAround(*w, {44.5f, 2.3f, 0.5f}), &bus);
  EXPECT_EQ(client::vehicleAround(*w, {40.5f, 2.3f, 4.5f}), nullptr);
}

// The window skips faces turned away from the camera: a triangle wound the
// wrong way would leave a hole, so every face of every shape must wind
// counter-clockwise seen from where its normals point, and none may be flat.
TEST(MeshesTest, EveryFaceWindsOutwardInBothDetails) {
  for (int s = 0; s < static_cast<int>(client::Shape::Count); ++s)
    for (bool coarse : {false, true}) {
      client::meshes::MeshData m = client::meshes::build(client::Shape(s), coarse);
      ASSERT_FALSE(m.indices.empty()) << s;
      ASSERT_EQ(m.indices.size() % 3, 0u);
      auto at = [&](uint32_t i, int k) { return Vec3{m.vertices[i * 6 + k], m.vertices[i * 6 + k + 1], m.vertices[i * 6 + k + 2]}; };
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        ASSERT_LT(std::max({a, b, c}) * 6u + 5u, m.vertices.size());
        Vec3 face = cross(at(b, 0) - at(a, 0), at(c, 0) - at(a, 0));
        EXPECT_GT(face.length(), 1e-7f) << "shape " << s << " triangle " << t / 3 << " has no area";
        EXPECT_GT(dot(face, at(a, 3) + at(b, 3) + at(c, 3)), 0) << "shape " << s << " triangle " << t / 3 << " winds inward";
      }
    }
  // Fewer faces is the point of the coarse detail.
  EXPECT_LT(client::meshes::build(client::Shape::Sphere, true).indices.size(),
            client::meshes::build(client::Shape::Sphere, false).indices.size());
}

TEST_F(SceneDrawTest, MirroredThingsAndThingsSmallOnScreenAreMarked) {
  Object* box = w->findByName("Box");
  auto boxIn = [&](const client::SceneView& v) {
    return *std::find_if(v.opaque.begin(), v.opaque.end(), [](auto& m) { return m.color.r == 1 && m.color.g == 0; });
  };
  w->findByName("CamB")->get<Camera>()->setEnabled(false);  // the chase camera, 10 m from the box
  auto v = client::gatherScene(*w, 1);
  EXPECT_FALSE(boxIn(v).mirrored);
  EXPECT_FALSE(boxIn(v).coarse);
  box->setLocalScale({-1, 1, 1});
  EXPECT_TRUE(boxIn(client::gatherScene(*w, 1)).mirrored);
  box->setLocalScale({-1, -1, 1});  // two flips turn it back
  EXPECT_FALSE(boxIn(client::gatherScene(*w, 1)).mirrored);
  box->setLocalScale({0.05f, 0.05f, 0.05f});
  EXPECT_TRUE(boxIn(client::gatherScene(*w, 1)).coarse);
}

// The sky is drawn only over the rows the floors leave: under skyFloor,
// across the whole width, the view meets a floor before the far clip; just
// over it, somewhere along the row, it does not.
namespace {

client::SceneView viewFrom(Vec3 eye, Vec3 euler, std::vector<client::Floor> floors, float farClip = 1000) {
  client::SceneView v;
  v.hasCamera = true;
  v.cameraPosition = eye;
  v.farClip = farClip;
  v.floors = std::move(floors);
  v.view = client::Mat4::view(eye, Quat::euler(euler.x, euler.y, euler.z));
  v.projection = client::Mat4::perspective(60, 16.0f / 9, 0.3f, farClip);
  return v;
}

client::Floor floorAt(Vec3 centre, float halfX, float halfZ, float yaw = 0) {
  client::Floor f;
  f.centre = centre;
  f.axisX = Quat::euler(0, yaw, 0) * Vec3{1, 0, 0};
  f.axisZ = Quat::euler(0, yaw, 0) * Vec3{0, 0, 1};
  f.halfX = halfX;
  f.halfZ = halfZ;
  return f;
}

// Whether the view through the screen's (x, y) meets one of the view's floors before the far clip.
bool meetsAFloor(const client::SceneView& v, float x, float y) {
  const client::Mat4 inv = (v.projection * v.view).inverse();
  auto at = [&](float z) {
    const float p[4] = {x, y, z, 1};
    float h[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) h[r] += inv.at(r, k) * p[k];
    return Vec3{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
  };
  const Vec3 a = at(-1), b = at(1);
  for (const client::Floor& f : v.floors) {
    if (!(a.y > f.centre.y && b.y < f.centre.y)) continue;
    const Vec3 p = a + (b - a) * ((a.y - f.centre.y) / (a.y - b.y)) - f.centre;
    if (std::fabs(dot(p, f.axisX)) <= f.halfX && std::fabs(dot(p, f.axisZ)) <= f.halfZ) return true;
  }
  return false;
}

}  // namespace

TEST(SkyFloorTest, UnderItAFloorCoversTheWholeWidthAndJustOverItTheSkyShows) {
  const client::Floor land = floorAt({0, -0.1f, 0}, 4000, 4000);
  struct Case {
    const char* what;
    Vec3 eye;
    Vec3 euler;  // degrees about x, y and z
    std::vector<client::Floor> floors;
  };
  const Case cases[] = {
      {"level, low over the street", {0, 2, 0}, {0, 0, 0}, {land}},
      {"from the chase camera, turned", {3, 6, -4}, {14, 30, 0}, {land}},
      {"shaken, the picture tilted", {0, 3, 0}, {5, -60, 12}, {land}},
      {"the other way up and down", {0, 1.5f, 0}, {-25, 0, 0}, {land}},
      {"over a slab of land, its edge ahead nearer than the far clip", {0, 2, 0}, {8, 0, 0}, {floorAt({0, 0, 0}, 300, 150, 20)}},
      {"over a slab on the land", {0, 2, 0}, {8, 45, 0}, {land, floorAt({0, 0.2f, 0}, 120, 120)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const client::SceneView v = viewFrom(c.eye, c.euler, c.floors);
    const float floor = client::skyFloor(v);
    ASSERT_GT(floor, -1.0f);
    ASSERT_LT(floor, 1.0f);
    bool skyJustOver = false;
    for (float x = -1; x <= 1.001f; x += 0.125f) {
      for (float y = -1; y < floor - 0.01f; y += 0.05f) EXPECT_TRUE(meetsAFloor(v, x, y)) << x << ", " << y;
      skyJustOver = skyJustOver || !meetsAFloor(v, x, floor + 0.01f);
    }
    EXPECT_TRUE(skyJustOver);
  }
}

TEST(SkyFloorTest, WhereNoFloorIsKnownToCoverTheFootOfTheViewTheSkyIsDrawnEverywhere) {
  const client::Floor land = floorAt({0, -0.1f, 0}, 4000, 4000);
  EXPECT_GT(client::skyFloor(viewFrom({0, 2, 0}, {5, 0, 0}, {land})), -1.0f);  // the case that is known
  EXPECT_EQ(client::skyFloor(viewFrom({0, 2, 0}, {5, 0, 0}, {})), -1.0f);      // no floor drawn
  EXPECT_EQ(client::skyFloor(viewFrom({0, -3, 0}, {5, 0, 0}, {land})), -1.0f);  // the camera under it
  EXPECT_EQ(client::skyFloor(viewFrom({0, 2, 0}, {5, 0, 180}, {land})), -1.0f);  // the picture upside down
  // The camera over a slab's edge, looking out past it.
  EXPECT_EQ(client::skyFloor(viewFrom({0, 2, 99}, {5, 0, 0}, {floorAt({0, 0, 0}, 100, 100)})), -1.0f);
  EXPECT_EQ(client::skyFloor(client::SceneView{}), -1.0f);  // no camera
  // Looking straight down at the land, the whole screen is covered.
  EXPECT_EQ(client::skyFloor(viewFrom({0, 20, 0}, {90, 0, 0}, {land})), 1.0f);
}

TEST_F(SceneDrawTest, TheGroundAndBigLevelSlabsOfLandAreTheViewsFloors) {
  w->findByName("CamB")->get<Camera>()->setEnabled(false);
  auto v = client::gatherScene(*w, 16.0f / 9);
  ASSERT_EQ(v.floors.size(), 1u);  // the ground, under the lowest mesh
  EXPECT_LT(v.floors[0].centre.y, 0.0f);
  Object* box = w->findByName("Box");
  box->setLocalScale({200, 0.5f, 150});  // now a slab of land
  v = client::gatherScene(*w, 16.0f / 9);
  ASSERT_EQ(v.floors.size(), 2u);
  const client::Floor& slab = v.floors[0];
  EXPECT_NEAR(slab.centre.y, 1 + 0.5f, 1e-4f);  // its top
  EXPECT_NEAR(slab.halfX, 200, 1e-3f);
  EXPECT_NEAR(slab.halfZ, 150, 1e-3f);
  box->setLocalRotation(Quat::euler(10, 0, 0));  // tilted: not level land
  EXPECT_EQ(client::gatherScene(*w, 16.0f / 9).floors.size(), 1u);
}

TEST(FontTest, WrapsShrinksAndAlignsInsideTheBox) {
  client::Font f;
  std::string err;
  ASSERT_TRUE(f.load(client::Font::defaultPath(false), client::Font::defaultPath(true), err))
      << err << " (the game's fonts are Debian's fonts-dejavu-core, which scripts/deps.sh installs)";
  float one = f.measure("Bus", 40);
  EXPECT_NEAR(f.measure("Bus", 80), 2 * one, 0.5f);
  EXPECT_GT(f.measure("Bus Bus", 40), 2 * one);

  Rect box{100, 100, 300, 200};
  auto one_line = f.layout("Play", 40, box, client::Align::Center);
  EXPECT_EQ(one_line.lines, 1);
  EXPECT_FLOAT_EQ(one_line.size, 40);
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (auto& q : one_line.quads) {
    left = std::min(left, q.x0);
    right = std::max(right, q.x1);
    top = std::min(top, q.y0);
    bottom = std::max(bottom, q.y1);
  }
  EXPECT_NEAR((left + right) / 2, box.cx(), 4);  // centred both ways
  EXPECT_NEAR((top + bottom) / 2, box.cy(), 8);
  auto right_aligned = f.layout("Play", 40, box, client::Align::Right);
  EXPECT_NEAR(right_aligned.quads.back().x1, box.x + box.w, 4);

  auto wrapped = f.layout("We save your progress coins and settings on this device", 30, box, client::Align::Left);
  EXPECT_GT(wrapped.lines, 1);
  EXPECT_LE(wrapped.width, box.w + 1);
  auto shrunk = f.layout("Passengers", 60, {0, 0, 200, 80}, client::Align::Center);
  EXPECT_LT(shrunk.size, 60);
  EXPECT_LE(shrunk.width, 205);
  // Broken UTF-8 never throws, and characters we lack still take room.
  EXPECT_FALSE(f.layout("ok\xC3(\xFF\xE2\x82", 30, box, client::Align::Left).quads.empty());
  EXPECT_EQ(client::Font::decodeUtf8("\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{0xE9, 0x20AC}));
}

TEST(IconsTest, EverySymbolIsDrawnAndUnknownNamesAreNone) {
  auto atlas = client::icons::build();
  ASSERT_GT(atlas.width, 0);
  for (const auto& name : client::icons::names()) {
    int i = client::icons::find(name);
    ASSERT_GE(i, 0);
    int cx = i % atlas.columns * client::icons::kCell, cy = i / atlas.columns * client::icons::kCell;
    long ink = 0;
    for (int y = 0; y < client::icons::kCell; ++y)
      for (int x = 0; x < client::icons::kCell; ++x) ink += atlas.coverage[size_t(cy + y) * size_t(atlas.width) + size_t(cx + x)];
    long full = 255L * client::icons::kCell * client::icons::kCell;
    EXPECT_GT(ink, full / 30) << name;  // something is there
    EXPECT_LT(ink, full * 95 / 100) << name;  // and it is not a filled square
  }
  EXPECT_EQ(client::icons::find(""), -1);
  EXPECT_EQ(client::icons::find("no-such-symbol"), -1);
}

TEST(UiDrawTest, PanelsImagesAndButtonsShowTheirStateAndOverlaysFollowTheAds) {
  SceneWorld sw{{"A"}};
  sw.scene("A", R"({"objects": [
    {"name": "Panel", "components": [{"type": "UiRect", "stretch": true, "color": "#102030"}], "children": [
      {"name": "Bar", "components": [{"type": "UiRect", "size": [400, 40, 0]}, {"type": "Image", "fillMethod": "horizontal", "fill": 0.25}]},
      {"name": "Go", "components": [{"type": "UiRect", "pos": [0, 100, 0], "size": [200, 60, 0]}, {"type": "Image", "color": "#20c040"},
                                    {"type": "Button"}]}]}
  ]})");
  World& w = sw.start("A");
  client::Font font;  // not loaded: texts are left out
  auto atlas = client::icons::build();
  client::UiPainter painter(font, atlas);
  client::UiInput input;
  client::UiBatch batch;
  auto map = client::ScreenMap::fit(2560, 1440);
  painter.build(w, input, map, 0, batch);
  ASSERT_EQ(batch.quads(), 3);
  auto vertex = [&](int quad, int corner, int field) {
    return batch.vertices[size_t((quad * 6 + corner) * client::kUiVertexFloats + field)];
  };
  EXPECT_FLOAT_EQ(vertex(0, 2, 0), 2560);  // the panel fills the window at twice the size
  EXPECT_FLOAT_EQ(vertex(1, 0, 15), 0.25f);  // the bar's fill amount
  EXPECT_FLOAT_EQ(vertex(1, 0, 14), float(client::Fill::Horizontal));
  float green = vertex(2, 0, 5);

  auto* go = w.findByName("Go")->get<Button>();
  go->setHeld(true);
  painter.build(w, input, map, 0, batch);
  EXPECT_LT(vertex(2, 0, 5), green);  // pressed: darker
  go->setHeld(false);
  go->interactable = false;
  painter.build(w, input, map, 0, batch);
  EXPECT_LT(vertex(2, 0, 7), 1.0f);  // disabled: faded
  EXPECT_NEAR(vertex(2, 0, 4), vertex(2, 0, 6), 0.05f);  // and grey

  w.ads().preload();
  for (int i = 0; i < 70; ++i) w.frame();
  w.ads().showBannerTop();
  painter.build(w, input, map, 0, batch);
  int withBanner = batch.quads();
  EXPECT_GT(withBanner, 3);
  w.ads().showInterstitial();
  painter.build(w, input, map, 0, batch);
  EXPECT_GT(batch.quads(), withBanner);
}

// A quad of the batch as drawn: its centre, its unturned size and the
// direction of its top edge (left to right before turning), in window pixels.
struct DrawnQuad {
  float cx, cy, w, h, ux, uy;
};
DrawnQuad drawn(const client::UiBatch& b, int quad) {
  auto v = [&](int corner, int field) { return b.vertices[size_t((quad * 6 + corner) * client::kUiVertexFloats + field)]; };
  // Corners 0, 1, 2 of the first triangle: top left, top right, bottom right.
  float ux = v(1, 0) - v(0, 0), uy = v(1, 1) - v(0, 1), len = std::sqrt(ux * ux + uy * uy);
  return {(v(0, 0) + v(2, 0)) * 0.5f, (v(0, 1) + v(2, 1)) * 0.5f, v(0, 10), v(0, 11), ux / len, uy / len};
}

TEST(UiDrawTest, AMinimapsLineStaysInsideItsRectAsRoundedBars) {
  SceneWorld sw{{"A"}};
  // Out through the right edge, and across the top one.
  sw.scene("A", R"({"objects": [
    {"name": "Map", "components": [{"type": "UiRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0], "pos": [100, 50, 0], "size": [200, 100, 0]},
      {"type": "Minimap", "lineWidth": 4, "lineColor": "#ffcc00", "line": [[0.5, 0.5, 0], [1.5, 0.5, 0], [1.5, -0.5, 0], [0.25, -0.5, 0], [0.25, 0.5, 0]]}]}
  ]})");
  World& w = sw.start("A");
  client::Font font;
  auto atlas = client::icons::build();
  client::UiPainter painter(font, atlas);
  client::UiInput input;
  client::UiBatch batch;
  const auto map = client::ScreenMap::fit(1280, 720);
  painter.build(w, input, map, 0, batch);
  // The leg out of the right edge and the leg down from the top edge; the
  // two outside are left out.
  ASSERT_EQ(batch.quads(), 2);
  const Rect r{100, 50, 200, 100};
  const float half = 2;
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE(q);
    DrawnQuad d = drawn(batch, q);
    EXPECT_FLOAT_EQ(d.h, 4);
    // Its ends, where the rounded caps are centred, half a width inside the rect.
    const float reach = d.w * 0.5f - half;
    for (float sign : {-1.0f, 1.0f}) {
      const float x = d.cx + sign * d.ux * reach, y = d.cy + sign * d.uy * reach;
      EXPECT_GE(x, r.x + half - 1e-3f);
      EXPECT_LE(x, r.x + r.w - half + 1e-3f);
      EXPECT_GE(y, r.y + half - 1e-3f);
      EXPECT_LE(y, r.y + r.h - half + 1e-3f);
    }
  }
  DrawnQuad out = drawn(batch, 0);
  EXPECT_NEAR(out.cx + out.w * 0.5f - half, r.x + r.w - half, 1e-3);  // cut at the right edge
  EXPECT_NEAR(out.uy, 0, 1e-4);
  DrawnQuad down = drawn(batch, 1);
  EXPECT_NEAR(down.cx, r.x + 50, 1e-3);
  EXPECT_NEAR(std::abs(down.uy), 1, 1e-4);  // upright
  EXPECT_NEAR(down.cy - (down.w * 0.5f - half), r.y + half, 1e-3);  // from the top edge
  EXPECT_NEAR(down.cy + (down.w * 0.5f - half), r.y + 50, 1e-3);  // to the map's middle
}

// The guide turns its arrow by the route; on screen, a right turn ahead
// points it to the right and a left one to the left.
TEST(UiDrawTest, TheWayArrowPointsOnScreenTheWayTheRouteTurns) {
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    SceneWorld sw{{"A"}};
    const std::string east = std::to_string(100 * side);
    sw.scene("A", R"({"objects": [
      {"name": "Bus", "pos": [0, 0, 70], "components": [{"type": "Body"}, {"type": "VehicleController", "player": true}]},
      {"name": "Route", "components": [{"type": "RoutePath", "points": [[0, 0, 0], [0, 0, 100], [)" + east + R"(, 0, 100]]}]},
      {"name": "Hud", "components": [{"type": "UiRect", "stretch": true}], "children": [
        {"name": "Arrow", "components": [{"type": "UiRect", "size": [80, 80, 0]}, {"type": "Image", "icon": "guide"}]},
        {"name": "Label", "components": [{"type": "Text"}]},
        {"name": "Speed", "components": [{"type": "Text"}]},
        {"name": "Map", "components": [{"type": "UiRect", "pos": [0, 300, 0], "size": [100, 100, 0]}, {"type": "Minimap"}],
         "children": [{"name": "BusMarker", "components": [{"type": "UiRect"}]}, {"name": "TargetMarker", "components": [{"type": "UiRect"}]}]},
        {"name": "Guide", "components": [{"type": "RouteGuide", "arrow": "Arrow", "label": "Label", "speedometer": "Speed", "map": "Map"}]}]}
    ]})");
    World& w = sw.start("A");
    w.frame();
    ASSERT_EQ(w.findByName("Guide")->need<game::RouteGuide>().reading().turn,
              side > 0 ? game::RouteGuide::Turn::Right : game::RouteGuide::Turn::Left);
    client::Font font;
    auto atlas = client::icons::build();
    client::UiPainter painter(font, atlas);
    client::UiInput input;
    client::UiBatch batch;
    painter.build(w, input, client::ScreenMap::fit(1280, 720), 0, batch);
    // The arrow's symbol is the first drawn; its tip is up in the symbol, so
    // turned a quarter clockwise its top edge runs down the screen.
    ASSERT_GE(batch.quads(), 1);
    DrawnQuad arrow = drawn(batch, 0);
    EXPECT_NEAR(arrow.ux, 0, 0.02);
    EXPECT_NEAR(arrow.uy, side, 0.02);
  }
}

}  // namespace
