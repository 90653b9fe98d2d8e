// The chase camera of each mode kept out of walls: a bus of each mode,
// with that mode's four camera views as its scene gives them, parked
// against a wall behind it, ahead of it, beside it or at an angle, or under
// a canopy, has its camera on its own side of the wall and out of the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "components/CameraPullIn.h"
#include "components/CameraViewSwitch.h"
#include "components/targetfollow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CameraBlocker.h"
#include "engine/physics/StaticCasts.h"
#include "engine/render/Camera.h"
#include "state/Selections.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

using json = nlohmann::json;

// A settled camera has long stopped moving: the views close in on their
// place within a second and the way back out takes under two.
constexpr double kSettle = 3.0;

// What a mode scene gives its chase camera: the camera, its views and the
// solid collider of the first bus it follows.
struct ModeCamera {
  json camera, views, busCollider;
};

Vec3 vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// The list under `key` of a scene object, or an empty one (never a copy:
// what is found in it is kept).
const json& listOf(const json& o, const char* key) {
  static const json none = json::array();
  return o.contains(key) ? o.at(key) : none;
}

const json* componentOf(const json& o, const std::string& type) {
  for (const json& c : listOf(o, "components"))
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

template <class F> const json* findObject(const json& objects, F&& pred) {
  for (const json& o : objects) {
    if (pred(o)) return &o;
    if (const json* c = findObject(listOf(o, "children"), pred)) return c;
  }
  return nullptr;
}

ModeCamera fromScene(const std::string& scene, std::string& why) {
  ModeCamera m;
  std::ifstream in(game::defaultContentDir() / "scenes" / (scene + ".json"));
  json j = json::parse(in, nullptr, false);
  if (!j.is_object()) {
    why = scene + " cannot be read";
    return m;
  }
  const json& objects = j["objects"];
  const json* cam = findObject(objects, [](const json& o) { return componentOf(o, "CameraViewSwitch") != nullptr; });
  if (!cam) {
    why = scene + " has no camera with views";
    return m;
  }
  m.camera = *componentOf(*cam, "Camera");
  m.views = *componentOf(*cam, "CameraViewSwitch");
  const std::string busId = (*componentOf(*cam, "targetfollow"))["target"][0];
  const json* bus = findObject(objects, [&](const json& o) { return o.value("id", "") == busId; });
  if (bus)
    for (const json& c : listOf(*bus, "components"))
      if (c.value("type", "") == "BoxCollider" && !c.value("trigger", false)) m.busCollider = c;
  if (m.busCollider.is_null()) why = scene + "'s bus " + busId + " has no solid collider";
  return m;
}

// The bus at the origin facing +Z, held by its drag, its camera in view k.
std::string parkedScene(const ModeCamera& m, int view) {
  json camera = m.camera;
  camera["enabled"] = true;
  json views = m.views;
  views["follow"] = "cam";
  views["indicator"] = {"v0", "v1", "v2", "v3"};
  json objects = json::array();
  objects.push_back({{"id", "bus"}, {"name", "Bus"},
                     {"components", {{{"type", "Body"}, {"mass", 12000}, {"drag", 12}}, m.busCollider}}});
  objects.push_back({{"id", "cam"}, {"name", "Cam"}, {"pos", {0, 10, -40}},
                     {"components", {camera, {{"type", "targetfollow"}, {"target", {"bus", "bus", "bus"}}}, views}}});
  for (int k = 0; k < 4; ++k) objects.push_back({{"id", "v" + std::to_string(k)}, {"active", k == view}});
  return json{{"objects", objects}}.dump();
}

// Where something is put by the bus: a wall (a solid collider) or a canopy
// (a camera blocker), its centre, size and heading.
struct Put {
  const char* what;
  bool blocker;
  Vec3 at, size;
  float yaw = 0;
};

// The walls stand 5 cm off the bus; `half` is half the bus's length, `side`
// half its width.
std::vector<Put> puts(float half, float side) {
  return {
      {"a wall just behind", false, {0, 4, -(half + 0.05f + 0.25f)}, {30, 8, 0.5f}},
      {"a wall just ahead", false, {0, 4, half + 0.05f + 0.25f}, {30, 8, 0.5f}},
      {"a wall along its right side", false, {side + 0.05f + 0.25f, 4, 0}, {0.5f, 8, 40}},
      {"a wall behind it at an angle", false, {0, 4, -(half + 2.0f)}, {30, 8, 0.5f}, 30},
      {"a canopy over it", true, {0, 6.2f, 0}, {24, 0.8f, 12}},
  };
}

Object& put(World& w, const Put& p) {
  Object& o = w.createObject(p.what);
  o.setPosition(p.at);
  o.setEulerAngles({0, p.yaw, 0});
  if (p.blocker) o.add<CameraBlocker>().size = p.size;
  else o.add<BoxCollider>().size = p.size;
  return o;
}

// Whether a sphere and a box (centre and half sizes in the bus's frame at
// the origin) overlap, and whether the box holds all of it.
bool sphereMeetsBox(Vec3 c, float r, Vec3 boxCentre, Vec3 half) {
  const Vec3 d = c - boxCentre;
  auto out = [](float v, float h) { return std::max(0.0f, std::fabs(v) - h); };
  const float ox = out(d.x, half.x), oy = out(d.y, half.y), oz = out(d.z, half.z);
  return ox * ox + oy * oy + oz * oz <= r * r;
}
bool boxHoldsSphere(Vec3 c, float r, Vec3 boxCentre, Vec3 half) {
  const Vec3 d = c - boxCentre;
  return std::fabs(d.x) + r <= half.x && std::fabs(d.y) + r <= half.y && std::fabs(d.z) + r <= half.z;
}

// One bus parked by one thing in one view: from the first step after the
// thing is there, and for as long as it is, the camera's near plane is in
// nothing, nothing stands between the middle of the bus and the camera, and
// the near plane is all outside the bus or (the windscreen) all inside it.
void expectParked(const ModeCamera& m, int view, const Put& p) {
  const Vec3 busCentre = vec(m.busCollider.value("center", json::array({0, 0, 0})));
  const Vec3 busHalf = vec(m.busCollider["size"]) * 0.5f;
  SceneWorld sw{{"Parked"}};
  sw.scene("Parked", parkedScene(m, view));
  World& w = sw.start("Parked");
  w.setFixedFrameTime(World::kFixedStep);  // the camera is placed at every step: one a frame
  testing_support::runSeconds(w, kSettle);
  Object& cam = *w.findByName("Cam");
  const float r = game::CameraPullIn::nearPlaneRadius(cam.get<Camera>());
  const bool inside = game::targetfollow::insideTarget(*w.findByName("Bus"), vec(m.views["locationOffsets"][view]));
  put(w, p);
  for (int f = 0; f < 120; ++f) {
    w.frame();
    const Vec3 eye = cam.position();
    const std::string where = "frame " + std::to_string(f) + ", eye (" + std::to_string(eye.x) + ", " +
                              std::to_string(eye.y) + ", " + std::to_string(eye.z) + ")";
    Object* in = w.casts().overlapping(eye, r, CastFor::Camera);
    ASSERT_EQ(in, nullptr) << where << ": the near plane is in " << in->name();
    auto between = w.casts().raycast(busCentre, eye, CastFor::Camera);
    ASSERT_FALSE(between) << where << ": " << between->object->name() << " stands between the bus and its camera";
    if (inside) ASSERT_TRUE(boxHoldsSphere(eye, r, busCentre, busHalf)) << where << ": the near plane reaches out of the bus";
    else ASSERT_FALSE(sphereMeetsBox(eye, r, busCentre, busHalf)) << where << ": the near plane cuts the bus";
  }
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
}

class ParkedAgainstAWall : public ::testing::TestWithParam<const char*> {};

TEST_P(ParkedAgainstAWall, InEveryViewTheCameraStaysOnTheBussSideAndOutOfTheBus) {
  const std::string scene = GetParam();
  std::string why;
  const ModeCamera m = fromScene(scene, why);
  ASSERT_TRUE(why.empty()) << why;
  const Vec3 busHalf = vec(m.busCollider["size"]) * 0.5f;
  game::selections::reset();
  for (int view = 0; view < game::CameraViewSwitch::kViews; ++view)
    for (const Put& p : puts(busHalf.z, busHalf.x)) {
      SCOPED_TRACE(scene + " view " + std::to_string(view) + ", " + p.what);
      expectParked(m, view, p);
    }
  game::selections::reset();
}

INSTANTIATE_TEST_SUITE_P(Modes, ParkedAgainstAWall, ::testing::Values("Mode1", "Mode2", "Mode3"));

}  // namespace
