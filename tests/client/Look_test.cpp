// How the 3D view is lit and what it draws as more than a plain box: the
// scene's daylight (the first active one, noon by default), buildings'
// fronts by their pattern, crossings, and the vehicles' soft shadows; and
// the one light, from noon to dusk.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/Lighting.h"
#include "client/SceneDraw.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

const char* kScene = R"({"objects": [
  {"id": "cam", "pos": [0, 3, -30], "components": [{"type": "Camera", "priority": 1, "fieldOfView": 60}]},
  {"id": "shops", "pos": [-12, 0, 10], "components": [{"type": "MeshRenderer", "shape": "facade", "pattern": 2,
    "size": [10, 12, 14], "offset": [0, 6, 0], "color": "#c9b79c"}]},
  {"id": "houses", "pos": [12, 0, 10], "components": [{"type": "MeshRenderer", "shape": "facade",
    "size": [10, 9, 14], "offset": [0, 4.5, 0], "color": "#b0765a"}]},
  {"id": "zebra", "pos": [0, 0.05, 0], "components": [{"type": "MeshRenderer", "shape": "crossing",
    "size": [9, 0.01, 2.4], "color": "#f2f2ea", "emissive": true}]},
  {"id": "bus", "pos": [0, 0, -5], "components": [{"type": "Body"}, {"type": "VehicleController"},
    {"type": "MeshRenderer", "size": [2.5, 3, 11], "offset": [0, 1.5, 0], "color": "#f2b705"}]},
  {"id": "noon", "active": false, "components": [{"type": "Daylight", "dusk": 0.25}]},
  {"id": "dusk", "components": [{"type": "Daylight", "dusk": 1}]}
]})";

const client::MeshInstance* withColour(const std::vector<client::MeshInstance>& list, float r) {
  auto it = std::find_if(list.begin(), list.end(), [&](auto& m) { return std::fabs(m.color.r - r) < 1e-3f; });
  return it == list.end() ? nullptr : &*it;
}

TEST(Look, FacadesCrossingsShadowsAndTheScenesDaylightReachTheView) {
  SceneWorld sw{{"A"}};
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  client::SceneView v = client::gatherScene(w, 16.0f / 9);
  EXPECT_FLOAT_EQ(v.dusk, 1.0f);
  const client::MeshInstance* shops = withColour(v.opaque, 0xc9 / 255.0f);
  const client::MeshInstance* houses = withColour(v.opaque, 0xb0 / 255.0f);
  const client::MeshInstance* bus = withColour(v.opaque, 0xf2 / 255.0f);
  ASSERT_TRUE(shops && houses && bus);
  EXPECT_EQ(shops->facade, client::kFacadeShops);
  EXPECT_EQ(houses->facade, client::kFacadeHouses);  // the pattern a facade wears unless told
  EXPECT_EQ(bus->facade, -1);                        // a plain box wears none
  EXPECT_EQ(shops->shape, client::Shape::Box);
  EXPECT_FALSE(shops->crossing || bus->crossing);
  EXPECT_EQ(std::count_if(v.opaque.begin(), v.opaque.end(), [](auto& m) { return m.crossing; }), 1);
  // The one vehicle's shadow, see-through and soft; nothing else is.
  ASSERT_EQ(v.transparent.size(), 1u);
  EXPECT_TRUE(v.transparent[0].soft);
  EXPECT_TRUE(std::none_of(v.opaque.begin(), v.opaque.end(), [](auto& m) { return m.soft; }));

  // The first active daylight counts; with none, it is day.
  w.findById("noon")->setActive(true);
  EXPECT_FLOAT_EQ(client::gatherScene(w, 16.0f / 9).dusk, 0.25f);
  w.findById("noon")->setActive(false);
  w.findById("dusk")->setActive(false);
  EXPECT_FLOAT_EQ(client::gatherScene(w, 16.0f / 9).dusk, 0.0f);
}

float brightness(Vec3 c) { return c.x + c.y + c.z; }

TEST(Look, DuskLowersAndReddensTheSunDimsTheSkyAndLightsWindows) {
  const client::Lighting noon = client::lightingFor(0), dusk = client::lightingFor(1);
  EXPECT_NEAR(noon.sunDirection.length(), 1.0f, 1e-4f);
  EXPECT_NEAR(dusk.sunDirection.length(), 1.0f, 1e-4f);
  EXPECT_GT(noon.sunDirection.y, 0.6f);  // high
  EXPECT_LT(dusk.sunDirection.y, 0.25f);  // low, still over the horizon
  EXPECT_GT(dusk.sunDirection.y, 0.0f);
  EXPECT_GT(dusk.sun.x / dusk.sun.z, 2 * noon.sun.x / noon.sun.z);  // orange
  EXPECT_LT(brightness(dusk.sky), 0.7f * brightness(noon.sky));
  EXPECT_LT(brightness(dusk.zenith), 0.6f * brightness(noon.zenith));
  EXPECT_EQ(noon.windowsLit, 0.0f);
  EXPECT_GT(dusk.windowsLit, 0.3f);
  EXPECT_LT(dusk.windowsLit, 0.8f);  // not every flat is home
  // Between them the light moves steadily, and out of range it holds.
  const client::Lighting half = client::lightingFor(0.5f);
  EXPECT_LT(brightness(half.sky), brightness(noon.sky));
  EXPECT_GT(brightness(half.sky), brightness(dusk.sky));
  EXPECT_EQ(client::lightingFor(2).sun, dusk.sun);
  EXPECT_EQ(client::lightingFor(-1).sun, noon.sun);
}

}  // namespace
