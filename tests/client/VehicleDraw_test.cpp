// The vehicles as the window draws them, read from the world without a GPU:
// a bus model's lamps lit from its lamp state, its wheels rolled and
// steered, the destination display's dots, a traffic car's brake lights,
// the soft shadow under each model, and the garage showing the bus
// selected, the one the levels drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/Launch.h"
#include "client/LedFont.h"
#include "client/SceneDraw.h"
#include "client/VehicleModels.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/LedSign.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/FrontEnd.h"
#include "frontend/Garage.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/VehicleController.h"
#include "state/Scenes.h"
#include "support/TestWorld.h"

using namespace engine;
using client::MeshInstance;
using client::Shape;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

const char* kStreet = R"({"objects": [
  {"id": "cam", "name": "Cam", "pos": [8, 4, -12], "rot": [12, -30, 0], "components": [{"type": "Camera", "priority": 1, "fieldOfView": 60}]},
  {"id": "bus", "name": "Bus", "pos": [0, 0, 0], "components": [{"type": "Body", "drag": 0.01}, {"type": "BoxCollider", "size": [2.5, 3, 11]},
     {"type": "VehicleController"},
     {"type": "MeshRenderer", "shape": "city_bus", "size": [2.5, 2.85, 11], "offset": [0, 1.725, 0], "color": "#ffc21a"}],
   "children": [{"name": "Sign", "pos": [0, 2.89, 5.53], "components": [
     {"type": "MeshRenderer", "size": [1.74, 0.24, 0.03], "color": "#1a1308"}, {"type": "LedSign", "text": "AB"}]}]},
  {"id": "car", "name": "Car", "pos": [6, 0, 0], "components": [{"type": "Body"}, {"type": "BoxCollider", "size": [1.8, 1.5, 4.3]},
     {"type": "CarMover"}, {"type": "MeshRenderer", "shape": "saloon", "size": [1.8, 1.2, 4.3], "offset": [0, 0.82, 0], "color": "#1e88e5"}]}
]})";

struct VehicleDraw : ::testing::Test {
  SceneWorld sw{{"Street"}};
  World* w = nullptr;
  void SetUp() override {
    sw.scene("Street", kStreet);
    w = &sw.start("Street");
    w->frame();
  }
  client::SceneView view() { return client::gatherScene(*w, 16.0f / 9); }
  static std::vector<MeshInstance> of(const client::SceneView& v, Shape s) {
    std::vector<MeshInstance> out;
    for (auto& m : v.opaque)
      if (m.shape == s) out.push_back(m);
    return out;
  }
  VehicleController& bus() { return *w->findByName("Bus")->get<VehicleController>(); }
};

TEST_F(VehicleDraw, TheBusModelIsLitFromItsLampState) {
  auto lampsDrawn = [&] {
    auto bodies = of(view(), Shape::CityBus);
    EXPECT_EQ(bodies.size(), 1u);
    return bodies.empty() ? uint8_t(0xff) : bodies[0].lamps;
  };
  auto expected = [&] {
    const VehicleLamps l = bus().lamps();
    return uint8_t((l.brake ? MeshInstance::kBrakeLit : 0) | (l.left ? MeshInstance::kLeftLit : 0) |
                   (l.right ? MeshInstance::kRightLit : 0));
  };
  EXPECT_EQ(lampsDrawn(), 0);
  bus().setInputs(0, 0, 1);
  w->frame();
  w->frame();
  EXPECT_EQ(lampsDrawn(), MeshInstance::kBrakeLit);
  bus().setInputs(0, 0, 0);
  bus().setIndicators(Indicators::Right);
  bool sawOn = false, sawOff = false;
  for (int f = 0; f < 60; ++f) {
    w->frame();
    EXPECT_EQ(lampsDrawn(), expected());
    (bus().lamps().right ? sawOn : sawOff) = true;
    // Its own lamps blink: no stand-in lamps at its corners besides.
    auto v = view();
    EXPECT_EQ(std::count_if(v.opaque.begin(), v.opaque.end(),
                            [](auto& m) { return m.shape == Shape::Box && m.emissive && m.color.b < 0.1f; }),
              0);
  }
  EXPECT_TRUE(sawOn && sawOff);
}

TEST_F(VehicleDraw, WheelsStandAtTheModelsSpotsRollAndTheFrontOnesSteer) {
  const client::vehicles::Layout& layout = *client::vehicles::layoutOf(Shape::CityBus);
  auto wheels = of(view(), Shape::BusWheel);
  ASSERT_EQ(wheels.size(), layout.wheels.size());
  // The rims face out: the left wheels are mirrored, the right ones not.
  for (auto& m : wheels) EXPECT_EQ(m.mirrored, m.model.at(0, 3) < 0);
  // Each wheel's axle (its x axis) as drawn: the front ones turn with the lock.
  auto axleYaw = [](const MeshInstance& m) {
    return std::atan2(-m.model.at(2, 0), std::fabs(m.model.at(0, 0))) * kRadToDeg * (m.mirrored ? -1.0f : 1.0f);
  };
  bus().setInputs(1, 1, 0);
  runSeconds(*w, 1.5);
  wheels = of(view(), Shape::BusWheel);
  ASSERT_EQ(wheels.size(), layout.wheels.size());
  const Object& b = *w->findByName("Bus");
  const float busYaw = b.eulerAngles().y;
  for (auto& m : wheels) {
    Vec3 local = b.rotation().conjugate() * (Vec3{m.model.at(0, 3), 0, m.model.at(2, 3)} - b.position());
    float relative = std::remainder(axleYaw(m) - busYaw, 360.0f);
    if (local.z > 0) {
      EXPECT_NEAR(relative, bus().wheelAngle(), 1.0f) << "a front wheel";
      EXPECT_GT(relative, 5.0f);
    } else {
      EXPECT_NEAR(relative, 0.0f, 1.0f) << "a rear wheel";
      // Turned about its axle by the distance rolled over its radius (its
      // up axis seen in the bus's own frame).
      Vec3 up = b.rotation().conjugate() * Vec3{m.model.at(0, 1), m.model.at(1, 1), m.model.at(2, 1)};
      float spin = std::atan2(up.z, up.y);
      float rolled = bus().rolled() / layout.wheelRadius;
      EXPECT_GT(rolled, 1.0f);
      EXPECT_NEAR(std::remainder(spin - rolled, 2 * 3.14159265f), 0.0f, 0.05f) << "a rear wheel's turn";
    }
  }
}

TEST_F(VehicleDraw, TheDestinationDisplayShowsItsTextInDotsWhenNear) {
  auto dots = [&] {
    size_t n = 0;
    for (auto& m : view().opaque)
      if (m.shape == Shape::Box && m.emissive && m.color.r > 0.9f && m.color.g > 0.5f) ++n;
    return n;
  };
  EXPECT_EQ(dots(), client::ledfont::layout("AB").dots.size());
  w->findByName("Sign")->get<LedSign>()->text = "";
  EXPECT_EQ(dots(), 0u);
  w->findByName("Sign")->get<LedSign>()->text = "AB";
  w->findByName("Cam")->setPosition({8, 4, -80});  // far off: the sign's box alone
  w->findByName("Cam")->setEulerAngles({0, 0, 0});
  EXPECT_EQ(dots(), 0u);
}

TEST_F(VehicleDraw, ATrafficCarHasItsWheelsAndBrakeLightsFromItsMover) {
  auto& car = *w->findByName("Car")->get<CarMover>();
  EXPECT_EQ(of(view(), Shape::CarWheel).size(), client::vehicles::layoutOf(Shape::Saloon)->wheels.size());
  car.drive(1, 0, 0, 0);
  runSeconds(*w, 1);
  EXPECT_EQ(of(view(), Shape::Saloon).at(0).lamps, 0);
  car.drive(0, -1, 0, 0);
  runSeconds(*w, 0.1);
  EXPECT_EQ(of(view(), Shape::Saloon).at(0).lamps, MeshInstance::kBrakeLit);
}

TEST_F(VehicleDraw, EachModelCastsOneSoftShadowOnTheGroundItsWheelsStandOn) {
  w->findByName("Bus")->setEulerAngles({0, 90, 0});  // its shadow turns with it
  const client::SceneView v = view();
  std::vector<MeshInstance> shadows;
  std::copy_if(v.transparent.begin(), v.transparent.end(), std::back_inserter(shadows), [](auto& m) { return m.soft; });
  ASSERT_EQ(shadows.size(), 2u);
  struct Case {
    const char* vehicle;
    float across, along;  // the body's footprint
    Vec3 length;          // which way the vehicle is long, in the world
  };
  for (const Case& c : {Case{"Bus", 2.5f, 11, {1, 0, 0}}, Case{"Car", 1.8f, 4.3f, {0, 0, 1}}}) {
    SCOPED_TRACE(c.vehicle);
    const Vec3 at = w->findByName(c.vehicle)->position();
    auto under = std::find_if(shadows.begin(), shadows.end(), [&](auto& m) {
      return std::hypot(m.model.at(0, 3) - at.x, m.model.at(2, 3) - at.z) < 0.01f;
    });
    ASSERT_NE(under, shadows.end());
    // Just over the road the wheels stand on, well under the body's skirt,
    // and past the body all round.
    EXPECT_GT(under->model.at(1, 3), at.y);
    EXPECT_LT(under->model.at(1, 3), at.y + 0.15f);
    const Vec3 long_{under->model.at(0, 2), under->model.at(1, 2), under->model.at(2, 2)};
    const Vec3 wide{under->model.at(0, 0), under->model.at(1, 0), under->model.at(2, 0)};
    EXPECT_GT(long_.length(), c.along);
    EXPECT_GT(wide.length(), c.across);
    EXPECT_NEAR(std::fabs(dot(long_, c.length)), long_.length(), 1e-3f);
  }
}

// The model of the bus at garage position v in a scene: the vehicle model
// among the meshes of the controller's array element.
Shape modelIn(Object& bus) {
  std::vector<Object*> stack{&bus};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (auto* m : o->getAll<MeshRenderer>())
      if (Shape s = client::shapeFrom(m->shape); s == Shape::CityBus || s == Shape::DoubleDecker || s == Shape::Coach)
        return s;
    for (auto& c : o->children()) stack.push_back(c.get());
  }
  return Shape::Box;
}

TEST(GarageDraw, TheBusOnTheTurntableIsTheSelectedOneAsEveryModeDrivesIt) {
  // What each mode's scene drives for each garage position.
  std::vector<std::vector<Shape>> driven;
  {
    WorldOptions o;
    o.buildList = game::buildList();
    o.contentDir = game::defaultContentDir();
    World w(std::move(o));
    const std::pair<const char*, const char*> modes[] = {
        {"Mode1", "Playerbus"}, {"Mode2", "PlayerM2"}, {"Mode3", "Players_M3"}};
    for (auto [scene, field] : modes) {
      ASSERT_TRUE(w.loadSceneNow(scene)) << w.lastLoadError();
      std::vector<Shape> buses;
      for (Object* ob : w.objects())
        for (auto& c : ob->components())
          if (const FieldInfo* f = c->classInfo().field(field))
            for (int v = 0; v < f->length(*c); ++v) buses.push_back(modelIn(*f->elementObject(*c, v)));
      ASSERT_FALSE(buses.empty()) << scene;
      driven.push_back(buses);
    }
  }
  // Three buses, each its own model.
  ASSERT_EQ(driven[0].size(), 3u);
  EXPECT_NE(driven[0][0], driven[0][1]);
  EXPECT_NE(driven[0][1], driven[0][2]);
  EXPECT_NE(driven[0][0], driven[0][2]);
  for (auto& d : driven) EXPECT_EQ(d, driven[0]);

  frontend_test::FrontEnd fe;
  fe.launchMenu();
  ASSERT_EQ(fe.click("playButton"), "");
  fe.frames(1);
  for (int k = 0; k < 4; ++k) {
    std::vector<Shape> shown;
    for (auto& m : client::gatherScene(fe.w(), 16.0f / 9).opaque)
      if (m.shape == Shape::CityBus || m.shape == Shape::DoubleDecker || m.shape == Shape::Coach) shown.push_back(m.shape);
    ASSERT_EQ(shown.size(), 1u) << "garage position " << game::Garage::_index;
    EXPECT_EQ(shown[0], driven[0][size_t(game::Garage::_index)]) << "garage position " << game::Garage::_index;
    fe.click("nextVehicle");
    fe.frames(1);
  }
}

}  // namespace
