#include "client/SceneDraw.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "client/LedFont.h"
#include "client/Lowercase.h"
#include "client/VehicleModels.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Daylight.h"
#include "engine/render/LedSign.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"
#include "sim/vehicle/CarMover.h"
#include "sim/vehicle/VehicleController.h"

namespace client {

using engine::Color;
using engine::Object;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr Color kLampLit{1.0f, 0.62f, 0.08f, 1.0f};
constexpr Color kGround{0.36f, 0.5f, 0.3f, 1.0f};
// The land's width each way, centred on the camera to the nearest 100 m.
constexpr float kGroundSize = 8000;
// A solid box at least this wide each way, standing level, is a slab of
// land the sky need not be drawn under.
constexpr float kSlabSize = 100;
// Halvings that find how far up the screen a floor covers (1/2^16 of its height).
constexpr int kFloorSteps = 16;
// How dark a vehicle's shadow is under its body.
constexpr float kShadowDarkness = 0.5f;
// Over the ground the vehicle stands on: the roads and their painted lines
// are drawn up to 9 cm over it, and a shadow under them would not show.
constexpr float kShadowLift = 0.1f;

bool endsWith(const std::string& s, const std::string& e) {
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

MeshInstance instance(Shape shape, const Mat4& world, Vec3 scale, Color color, bool emissive) {
  MeshInstance m;
  m.shape = shape;
  m.model = world * Mat4::scale(scale);
  // Normals: the rotation part over the scale.
  Vec3 inv{1.0f / std::max(std::fabs(scale.x), 1e-4f) * (scale.x < 0 ? -1.0f : 1.0f),
           1.0f / std::max(std::fabs(scale.y), 1e-4f) * (scale.y < 0 ? -1.0f : 1.0f),
           1.0f / std::max(std::fabs(scale.z), 1e-4f) * (scale.z < 0 ? -1.0f : 1.0f)};
  Mat4 n = world * Mat4::scale(inv);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m.normal[c * 3 + r] = n.at(r, c);
  const Mat4& a = m.model;
  float det = a.at(0, 0) * (a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1)) -
              a.at(0, 1) * (a.at(1, 0) * a.at(2, 2) - a.at(1, 2) * a.at(2, 0)) +
              a.at(0, 2) * (a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0));
  m.mirrored = det < 0;
  m.color = color;
  m.emissive = emissive;
  return m;
}

// An object's pose without its own mesh size: position, rotation, scale.
Mat4 poseOf(const Object& o) {
  return Mat4::translate(o.position()) * Mat4::rotate(o.rotation()) * Mat4::scale(o.lossyScale());
}

struct Lamp {
  bool lit;
};

// A box or a vehicle model: what a vehicle's body may be.
bool boxLike(const engine::MeshRenderer& m) {
  Shape s = shapeFrom(m.shape);
  return s == Shape::Box || vehicles::layoutOf(s);
}

// The biggest box in a vehicle: its body.
const engine::MeshRenderer* bodyOf(const Object& vehicle, const Object*& owner) {
  const engine::MeshRenderer* best = nullptr;
  float bestVolume = 0;
  std::vector<const Object*> stack{&vehicle};
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    for (auto* m : o->getAll<engine::MeshRenderer>()) {
      if (!boxLike(*m)) continue;
      Vec3 s = o->lossyScale();
      float v = std::fabs(m->size.x * s.x * m->size.y * s.y * m->size.z * s.z);
      if (v > bestVolume) {
        bestVolume = v;
        best = m;
        owner = o;
      }
    }
    for (auto& c : o->children()) stack.push_back(c.get());
  }
  return best;
}

// Whether `o` is `tree` or one of its descendants.
bool isWithin(const Object& o, const Object& tree) {
  for (const Object* x = &o; x; x = x->parent())
    if (x == &tree) return true;
  return false;
}

bool sideLit(engine::Indicators i, int side) {
  return i == engine::Indicators::All || (side < 0 && i == engine::Indicators::Left) ||
         (side > 0 && i == engine::Indicators::Right);
}

}  // namespace

float fogDensityFor(float farClip) { return 2.2f / farClip + 0.0012f; }

float skyFloor(const SceneView& v) {
  constexpr float kNone = -1;
  if (!v.hasCamera) return kNone;
  const Mat4 inv = (v.projection * v.view).inverse();
  // The point of the screen's (x, y) at depth z (-1 the near plane, 1 the far).
  auto unproject = [&](float x, float y, float z) {
    float h[4] = {0, 0, 0, 0};
    const float p[4] = {x, y, z, 1};
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) h[r] += inv.at(r, k) * p[k];
    return Vec3{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
  };
  float best = kNone;
  for (const Floor& f : v.floors) {
    if (v.cameraPosition.y <= f.centre.y) continue;
    // Whether the view through (x, y) meets the floor's top between the near and the far plane.
    auto covered = [&](float x, float y) {
      const Vec3 a = unproject(x, y, -1), b = unproject(x, y, 1);
      if (!(a.y > f.centre.y && b.y < f.centre.y)) return false;
      const Vec3 at = a + (b - a) * ((a.y - f.centre.y) / (a.y - b.y)) - f.centre;
      return std::fabs(engine::dot(at, f.axisX)) <= f.halfX && std::fabs(engine::dot(at, f.axisZ)) <= f.halfZ;
    };
    // What a floor covers on screen is convex: a band across the screen is
    // covered when its four corners are. The highest such band, by halves.
    if (!covered(-1, -1) || !covered(1, -1)) continue;
    if (covered(-1, 1) && covered(1, 1)) return 1;
    float lo = -1, hi = 1;
    for (int step = 0; step < kFloorSteps; ++step) {
      const float mid = 0.5f * (lo + hi);
      (covered(-1, mid) && covered(1, mid) ? lo : hi) = mid;
    }
    best = std::max(best, lo);
  }
  return best;
}

Shape shapeFrom(const std::string& name) {
  if (name == "box") return Shape::Box;  // most of every scene
  if (name == "cylinder") return Shape::Cylinder;
  if (name == "sphere") return Shape::Sphere;
  if (name == "plane") return Shape::Plane;
  if (name == "wheel") return Shape::Wheel;
  static const std::unordered_map<std::string, Shape> models = {
      {"city_bus", Shape::CityBus}, {"double_decker", Shape::DoubleDecker}, {"coach", Shape::Coach},
      {"bus_door", Shape::BusDoor}, {"bus_wheel", Shape::BusWheel},     {"saloon", Shape::Saloon},
      {"hatchback", Shape::Hatchback}, {"van", Shape::Van},            {"car_wheel", Shape::CarWheel}};
  if (auto it = models.find(name); it != models.end()) return it->second;
  return Shape::Box;
}

int indicatorSide(const Object& o) {
  std::string n = lowercase(o.name());
  if (n.find("indicator") == std::string::npos && n.find("blinker") == std::string::npos) return 0;
  if (n.find("left") != std::string::npos || endsWith(n, "_l") || endsWith(n, " l")) return -1;
  if (n.find("right") != std::string::npos || endsWith(n, "_r") || endsWith(n, " r")) return 1;
  return 0;
}

const Object* vehicleAround(const engine::World& w, Vec3 eye) {
  return vehicleAround(w.findAll<engine::VehicleController>(), eye);
}

const Object* vehicleAround(const std::vector<engine::VehicleController*>& vehicles, Vec3 eye) {
  for (const engine::VehicleController* vc : vehicles) {
    const Object& vehicle = vc->object();
    if (!vehicle.activeInHierarchy()) continue;
    const Object* owner = nullptr;
    const engine::MeshRenderer* body = bodyOf(vehicle, owner);
    if (!body) continue;
    const Vec3 s = owner->lossyScale();
    const Quat r = owner->rotation();
    const Vec3 centre = owner->position() + r * Vec3{body->offset.x * s.x, body->offset.y * s.y, body->offset.z * s.z};
    const Vec3 local = r.conjugate() * (eye - centre);
    if (std::fabs(local.x) <= std::fabs(body->size.x * s.x) * 0.5f &&
        std::fabs(local.y) <= std::fabs(body->size.y * s.y) * 0.5f &&
        std::fabs(local.z) <= std::fabs(body->size.z * s.z) * 0.5f)
      return &vehicle;
  }
  return nullptr;
}

namespace {

// The drawing camera's view and projection; false when no camera draws.
bool placeCamera(const engine::World& w, float aspect, SceneView& v) {
  engine::Camera* cam = engine::Camera::current(w);
  if (!cam) return false;
  v.hasCamera = true;
  const Object& co = cam->object();
  Vec3 eye = co.position();
  Quat look = co.rotation();
  // The shake goes on top of wherever the camera was put, and only here.
  if (const auto* shake = co.get<engine::CameraShake>(); shake && shake->isActiveAndEnabled()) {
    eye = eye + look * shake->offset();
    look = (look * Quat::euler(0, 0, shake->tilt())).normalized();
  }
  v.cameraPosition = eye;
  v.cameraRight = look * Vec3{1, 0, 0};
  v.cameraUp = look * Vec3{0, 1, 0};
  v.farClip = std::max(cam->farClip, cam->nearClip + 1.0f);

  v.view = Mat4::view(eye, look);
  v.projection = Mat4::perspective(std::clamp(cam->fieldOfView, 5.0f, 170.0f), aspect,
                                   std::max(0.01f, cam->nearClip), v.farClip);
  return true;
}

using LampMap = std::unordered_map<const Object*, Lamp>;

// What the vehicles add to the scene's own meshes: the lamps among their
// objects, lit while they blink, and what is drawn for them (a shadow
// under each, lamps at the corners of one that has none).
struct VehicleMarks {
  LampMap lamps;
  std::vector<MeshInstance> extra;
};

// The indicator lamps found by name inside a vehicle that does not switch
// lamps of its own. False when it has no lamps at all.
bool findLampsByName(const engine::VehicleController& vc, bool blink, LampMap& lamps) {
  // Lamps the vehicle switches itself need nothing from us.
  bool any = !vc.leftLamps.empty() || !vc.rightLamps.empty();
  std::vector<const Object*> stack;
  if (!any) stack.push_back(&vc.object());
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (int side = indicatorSide(*o)) {
      lamps[o] = {blink && sideLit(vc.indicators(), side)};
      any = true;
    }
    for (auto& c : o->children()) stack.push_back(c.get());
  }
  return any;
}

// A soft shadow lying on the ground at `ground`, turned to `yaw`, under a
// vehicle of `across` by `along` and kShadowReach past it all round.
MeshInstance softShadow(Vec3 ground, float yaw, float across, float along) {
  Mat4 pose = Mat4::translate({ground.x, ground.y + kShadowLift, ground.z}) * Mat4::rotate(Quat::euler(0, yaw, 0));
  MeshInstance shadow = instance(Shape::Plane, pose, {across + 2 * kShadowReach, 1, along + 2 * kShadowReach},
                                 {0, 0, 0, kShadowDarkness}, true);
  shadow.soft = true;
  return shadow;
}

// A soft shadow on the road under the vehicle's body (a model casts its
// own) and, for a vehicle without lamps (neither lamp objects nor a
// model's), small lamps at its body's corners while it blinks.
void markBody(const engine::VehicleController& vc, bool blink, bool hasLamps, std::vector<MeshInstance>& extra) {
  const Object* bodyObj = nullptr;
  const engine::MeshRenderer* body = bodyOf(vc.object(), bodyObj);
  if (!body) return;
  Mat4 pose = poseOf(*bodyObj) * Mat4::translate(body->offset);
  Vec3 s = body->size;
  Vec3 bottom = pose.point({0, -s.y * 0.5f, 0});
  Vec3 ls = bodyObj->lossyScale();
  float yaw = bodyObj->eulerAngles().y;
  // A vehicle model casts its own shadow and has indicator lamps of its own
  // (addSceneMeshes).
  if (vehicles::layoutOf(shapeFrom(body->shape))) return;
  extra.push_back(softShadow(bottom, yaw, s.x * ls.x, s.z * ls.z));
  if (hasLamps || !blink) return;
  for (int side : {-1, 1}) {
    if (!sideLit(vc.indicators(), side)) continue;
    for (float end : {-1.0f, 1.0f}) {
      Vec3 corner{side * s.x * 0.5f, -s.y * 0.18f, end * s.z * 0.5f};
      Mat4 at = pose * Mat4::translate(corner);
      Vec3 lampSize{0.3f / std::max(ls.x, 1e-3f), 0.22f / std::max(ls.y, 1e-3f), 0.3f / std::max(ls.z, 1e-3f)};
      extra.push_back(instance(Shape::Box, at, lampSize, kLampLit, true));
    }
  }
}

VehicleMarks markVehicles(const std::vector<engine::VehicleController*>& vehicles, const Object* around) {
  VehicleMarks marks;
  for (engine::VehicleController* vc : vehicles) {
    if (!vc->object().activeInHierarchy() || &vc->object() == around) continue;
    const bool blink = vc->blinkOn();
    const bool hasLamps = findLampsByName(*vc, blink, marks.lamps);
    markBody(*vc, blink, hasLamps, marks.extra);
  }
  return marks;
}

// What the camera can see: inside the view's six planes and nearer than
// the fog swallows everything.
class ViewCull {
 public:
  explicit ViewCull(const SceneView& v) : camera_(v.cameraPosition) {
    // The planes' normals point inward.
    Mat4 vp = v.projection * v.view;
    for (int i = 0; i < 6; ++i) {
      int axis = i / 2;
      float sign = i % 2 ? -1.0f : 1.0f;
      for (int c = 0; c < 4; ++c) planes_[i][c] = vp.at(3, c) + sign * vp.at(axis, c);
      float len = std::sqrt(planes_[i][0] * planes_[i][0] + planes_[i][1] * planes_[i][1] + planes_[i][2] * planes_[i][2]);
      for (int c = 0; c < 4; ++c) planes_[i][c] /= std::max(len, 1e-9f);
    }
    seen_ = std::min(v.farClip, 2.2f / fogDensityFor(v.farClip));
  }

  // Sets the instance's distance and detail; false when it cannot be seen.
  bool keep(MeshInstance& m) const {
    Vec3 p{m.model.at(0, 3), m.model.at(1, 3), m.model.at(2, 3)};
    float radius = 0.5f * std::sqrt(m.model.at(0, 0) * m.model.at(0, 0) + m.model.at(1, 0) * m.model.at(1, 0) +
                                    m.model.at(2, 0) * m.model.at(2, 0) + m.model.at(0, 1) * m.model.at(0, 1) +
                                    m.model.at(1, 1) * m.model.at(1, 1) + m.model.at(2, 1) * m.model.at(2, 1) +
                                    m.model.at(0, 2) * m.model.at(0, 2) + m.model.at(1, 2) * m.model.at(1, 2) +
                                    m.model.at(2, 2) * m.model.at(2, 2));
    m.distance = (p - camera_).length();
    if (m.distance - radius > seen_) return false;
    // Round things a few dozen pixels across look the same with fewer faces.
    m.coarse = radius < kCoarseBelow * m.distance;
    for (auto& pl : planes_)
      if (pl[0] * p.x + pl[1] * p.y + pl[2] * p.z + pl[3] < -radius) return false;
    return true;
  }

 private:
  static constexpr float kCoarseBelow = 0.05f;  // radius over distance
  float planes_[6][4];
  Vec3 camera_;
  float seen_;  // past this the fog has swallowed everything
};

bool addIfSeen(SceneView& v, const ViewCull& cull, MeshInstance m) {
  if (!cull.keep(m)) return false;
  (m.color.a < 0.995f ? v.transparent : v.opaque).push_back(m);
  return true;
}

// The top of a solid box standing level and at least kSlabSize wide each
// way, or nothing.
std::optional<Floor> slabOf(const MeshInstance& m) {
  const Mat4& a = m.model;
  constexpr float kLevel = 1e-3f;  // of a unit axis: tilted no more than this
  if (m.shape != Shape::Box || m.facade >= 0 || m.crossing || m.color.a < 0.995f) return std::nullopt;
  const Vec3 x{a.at(0, 0), a.at(1, 0), a.at(2, 0)}, y{a.at(0, 1), a.at(1, 1), a.at(2, 1)}, z{a.at(0, 2), a.at(1, 2), a.at(2, 2)};
  const float sx = x.length(), sy = y.length(), sz = z.length();
  if (sx < kSlabSize || sz < kSlabSize || sy <= 0 || std::fabs(x.y) > kLevel * sx || std::fabs(z.y) > kLevel * sz ||
      y.y < (1 - kLevel) * sy)
    return std::nullopt;
  Floor f;
  f.centre = a.point({0, 0.5f, 0});
  f.axisX = x * (1 / sx);
  f.axisZ = z * (1 / sz);
  f.halfX = 0.5f * sx;
  f.halfZ = 0.5f * sz;
  return f;
}

// What a vehicle model shows of its driving: the lamps lit, how far its
// wheels have rolled and how far the front ones are turned.
struct Drive {
  uint8_t lamps = 0;
  float rolled = 0;
  float steer = 0;  // degrees, positive right
};

// The vehicle a model belongs to: its object or the nearest one holding it.
Drive driveOf(const Object& model) {
  Drive d;
  const Object* o = &model;
  while (o->parent() && !o->get<engine::VehicleController>() && !o->get<engine::CarMover>()) o = o->parent();
  if (const auto* vc = o->get<engine::VehicleController>()) {
    const engine::VehicleLamps l = vc->lamps();
    d.lamps = uint8_t((l.brake ? MeshInstance::kBrakeLit : 0) | (l.left ? MeshInstance::kLeftLit : 0) |
                      (l.right ? MeshInstance::kRightLit : 0));
    d.rolled = vc->rolled();
    d.steer = vc->wheelAngle();
  } else if (const auto* car = o->get<engine::CarMover>()) {
    d.lamps = car->brakesOn() ? MeshInstance::kBrakeLit : 0;
    d.rolled = car->rolled();
    d.steer = car->wheelAngle();
  }
  return d;
}

// The wheels under a vehicle model drawn at `at` (its mesh box's middle)
// in `size`: each at its layout's spot, rolled by the distance driven, the
// front ones steered; the left ones mirrored so that their rims face out.
void addWheels(const vehicles::Layout& l, const Mat4& at, Vec3 size, const Drive& d, const ViewCull& cull,
               SceneView& v);

// The soft shadow under a vehicle model drawn at `at` (its mesh box's
// middle) in `size`, on the ground its wheels stand on.
MeshInstance shadowUnder(const vehicles::Layout& l, const Mat4& at, Vec3 size, Vec3 scale) {
  const float clearance = l.bottom * size.y / l.size.y;
  const Vec3 ground = at.point({0, -size.y * 0.5f - clearance, 0});
  const Vec3 ahead = at.point({0, 0, 1}) - at.point({0, 0, 0});
  return softShadow(ground, std::atan2(ahead.x, ahead.z) * engine::kRadToDeg, std::fabs(size.x * scale.x),
                    std::fabs(size.z * scale.z));
}

// A dot-matrix sign's lit dots on the front face of its mesh box, while
// the camera is near enough to read them (farther, the box alone).
void addSignDots(const engine::LedSign& sign, const Mat4& at, Vec3 size, const ViewCull& cull, SceneView& v);

// Every active mesh of the scene, indicator lamps lit or dimmed, and the
// light of the first active Daylight. The
// lowest point the meshes reach, or nothing when there is no mesh.
std::optional<float> addSceneMeshes(const engine::World& w, const LampMap& lamps, const ViewCull& cull,
                                    const Object* around, SceneView& v) {
  std::optional<float> lowest;
  bool daylight = false;  // the first active one counts
  std::vector<const engine::MeshRenderer*> meshes;  // the object's, kept between objects
  w.forEachObject([&](Object& o) {
    if (!o.activeInHierarchy()) return;
    // One look at each of the object's components, for all that is read of
    // them here: gathering is a good part of the window's frame.
    meshes.clear();
    const engine::Daylight* light = nullptr;
    for (const auto& c : o.components()) {
      const engine::Component* k = c.get();
      if (const auto* m = dynamic_cast<const engine::MeshRenderer*>(k)) meshes.push_back(m);
      else if (dynamic_cast<const engine::UiRect*>(k)) return;  // the interface's, drawn over the view
      else if (const auto* d = dynamic_cast<const engine::Daylight*>(k); d && !light) light = d;
    }
    if (light && !daylight) {
      daylight = true;
      v.dusk = std::clamp(light->dusk, 0.0f, 1.0f);
    }
    if (meshes.empty() || (around && isWithin(o, *around))) return;
    Mat4 pose = poseOf(o);
    auto lamp = lamps.find(&o);
    for (const engine::MeshRenderer* m : meshes) {
      if (m->color.a <= 0.001f) continue;
      Color c = m->color;
      bool emissive = m->emissive;
      if (lamp != lamps.end()) {
        if (lamp->second.lit) {
          c = kLampLit;
          emissive = true;
        } else {
          c = {c.r * 0.55f, c.g * 0.5f, c.b * 0.45f, c.a};
          emissive = false;
        }
      }
      Mat4 at = pose * Mat4::translate(m->offset);
      MeshInstance inst = instance(shapeFrom(m->shape), at, m->size, c, emissive);
      if (m->shape == kFacadeShape) inst.facade = std::clamp(m->pattern, 0, kFacadePatterns - 1);
      inst.crossing = m->shape == kCrossingShape;
      if (const vehicles::Layout* layout = vehicles::layoutOf(inst.shape)) {
        const Drive d = driveOf(o);
        inst.lamps = d.lamps;
        addWheels(*layout, at, m->size, d, cull, v);
        addIfSeen(v, cull, shadowUnder(*layout, at, m->size, o.lossyScale()));
      }

      Vec3 bottom = inst.model.point({0, inst.shape == Shape::Plane ? 0.0f : -0.5f, 0});
      lowest = std::min(lowest.value_or(1e9f), bottom.y);
      if (addIfSeen(v, cull, inst))
        if (std::optional<Floor> slab = slabOf(inst)) v.floors.push_back(*slab);
    }
  });
  return lowest;
}

void addWheels(const vehicles::Layout& l, const Mat4& at, Vec3 size, const Drive& d, const ViewCull& cull,
               SceneView& v) {
  const Vec3 ratio{size.x / l.size.x, size.y / l.size.y, size.z / l.size.z};
  const float middle = l.bottom + l.size.y * 0.5f;
  const float spin = d.rolled / std::max(l.wheelRadius, 0.01f) * engine::kRadToDeg;
  const Quat turn = Quat::angleAxis(spin, {1, 0, 0});
  for (const vehicles::WheelSpot& w : l.wheels) {
    Vec3 local{w.at.x * ratio.x, (w.at.y - middle) * ratio.y, w.at.z * ratio.z};
    Quat q = w.steers ? Quat::angleAxis(d.steer, {0, 1, 0}) * turn : turn;
    Mat4 pose = at * Mat4::translate(local) * Mat4::rotate(q);
    const float outward = w.at.x < 0 ? -1.0f : 1.0f;
    Vec3 scale{outward * l.wheelWidth * ratio.x, 2 * l.wheelRadius * ratio.y, 2 * l.wheelRadius * ratio.z};
    addIfSeen(v, cull, instance(l.wheel, pose, scale, {1, 1, 1, 1}, false));
  }
}

void addSignDots(const engine::LedSign& sign, const Mat4& at, Vec3 size, const ViewCull& cull, SceneView& v) {
  // Dots are a few pixels across from farther than this: the lit box reads as well.
  constexpr float kReadable = 45.0f;
  const Vec3 middle = at.point({0, 0, 0});
  if ((middle - v.cameraPosition).length() > kReadable) return;
  const ledfont::Layout text = ledfont::layout(sign.text);
  if (text.columns == 0) return;
  // The dots' pitch: the text as large as the face allows, a dot's margin all round.
  const float pitch = std::min(size.x / float(text.columns + 2), size.y / float(ledfont::kRows + 2));
  const float dot = pitch * 0.72f;
  // Read from in front, the text runs from the sign's +x (its object's right) to its -x.
  const float first = pitch * float(text.columns - 1) * 0.5f, top = pitch * float(ledfont::kRows - 1) * 0.5f;
  const float face = size.z * 0.5f + 0.004f;
  for (const auto& [column, row] : text.dots) {
    Vec3 p{first - pitch * float(column), top - pitch * float(row), face};
    addIfSeen(v, cull, instance(Shape::Box, at * Mat4::translate(p), {dot, dot, 0.008f}, sign.color, true));
  }
}

// The dots of every lit sign on an active object, on its first mesh's box
// (not from inside the vehicle that carries it).
void addSigns(const engine::World& w, const ViewCull& cull, const Object* around, SceneView& v) {
  for (const engine::LedSign* sign : w.findAll<engine::LedSign>()) {
    const Object& o = sign->object();
    if (sign->text.empty() || !o.activeInHierarchy() || (around && isWithin(o, *around))) continue;
    const auto* m = o.get<engine::MeshRenderer>();
    if (!m) continue;
    addSignDots(*sign, poseOf(o) * Mat4::translate(m->offset), m->size, cull, v);
  }
}

// The land out to the horizon, just under the lowest thing in the scene.
void addGround(SceneView& v, float lowest) {
  float y = std::min(-0.1f, lowest - 0.1f);
  if (lowest > -50.0f) {
    Vec3 c = v.cameraPosition;
    MeshInstance ground = instance(Shape::Plane, Mat4::translate({std::round(c.x / 100) * 100, y, std::round(c.z / 100) * 100}),
                                   {kGroundSize, 1, kGroundSize}, kGround, false);
    ground.distance = 1e9f;  // under everything: drawn last
    v.opaque.push_back(ground);
    Floor land;
    land.centre = ground.model.point({0, 0, 0});
    land.halfX = land.halfZ = kGroundSize * 0.5f;
    v.floors.push_back(land);
  }
}

// Every live particle of the active emitters that the fog has not swallowed.
void addParticles(const engine::World& w, SceneView& v) {
  const float seen = std::min(v.farClip, 2.2f / fogDensityFor(v.farClip));
  for (const engine::ParticleEmitter* e : w.findAll<engine::ParticleEmitter>()) {
    if (!e->isActiveAndEnabled()) continue;
    for (const auto& p : e->pool()) {
      if (p.age >= p.lifetime) continue;
      if ((p.position - v.cameraPosition).length() > seen) continue;
      v.particles.push_back({p.position, e->sizeOf(p), e->colorOf(p)});
    }
  }
}

void sortForDrawing(SceneView& v) {
  // Near things first, so that what they hide is never shaded.
  std::sort(v.opaque.begin(), v.opaque.end(),
            [](const MeshInstance& a, const MeshInstance& b) { return a.distance < b.distance; });
  std::sort(v.transparent.begin(), v.transparent.end(),
            [](const MeshInstance& a, const MeshInstance& b) { return a.distance > b.distance; });
}

}  // namespace

SceneView gatherScene(const engine::World& w, float aspect) {
  SceneView v;
  if (!placeCamera(w, aspect, v)) return v;
  // One walk of the world for its vehicles, for both of their uses.
  const std::vector<engine::VehicleController*> vehicles = w.findAll<engine::VehicleController>();
  const Object* around = vehicleAround(vehicles, v.cameraPosition);
  VehicleMarks marks = markVehicles(vehicles, around);
  const ViewCull cull(v);
  if (std::optional<float> lowest = addSceneMeshes(w, marks.lamps, cull, around, v)) addGround(v, *lowest);
  for (auto& m : marks.extra) addIfSeen(v, cull, m);
  addSigns(w, cull, around, v);
  addParticles(w, v);
  sortForDrawing(v);
  return v;
}

}  // namespace client
