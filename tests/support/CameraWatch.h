#pragma once
// Watches a level as the autopilot plays it, for cameras that go where they
// must not: beside the camera that draws, a follower is held in each of the
// chase camera's four views, and every few frames each camera's near plane
// (the sphere round its eye that holds it on the widest screen) must be
// clear of every wall and camera blocker and cut no mesh that is drawn. A
// camera inside its own bus's collider (the windscreen view) sees nothing of
// that bus: the window does not draw it from there. A checkpoint's beam at
// the chase camera's height, a canopy or a crown without a blocker, a view
// that pokes through a wall: each is named with the camera, the time and
// what it was in.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "components/CameraPullIn.h"
#include "components/CameraViewSwitch.h"
#include "components/targetfollow.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/StaticCasts.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"
#include "sim/vehicle/VehicleController.h"
#include "state/Selections.h"

namespace testing_support {

class CameraWatch {
 public:
  // Looked at every third frame: at the speeds driven, a camera goes at
  // most a metre between looks, less than it takes to pass a beam's reach.
  static constexpr int kLookEvery = 3;
  // Which camera draws is found again every this many looks (the cameras
  // the levels cut to stand still or move slowly).
  static constexpr int kDrawnEvery = 10;
  // The meshes near the cameras are picked out again this often, and when
  // a camera has gone a third of the way out of what was picked round it.
  static constexpr int kNearEvery = 120;
  // Every mesh of the scene is listed again this often: copies are made as
  // levels go on.
  static constexpr int kListEvery = 1200;
  // Picked out: meshes this near a camera, more than the bus and a camera
  // close in between two pickings.
  static constexpr float kNear = 100;
  // Enough faults named to tell what is wrong; the count says the rest.
  static constexpr size_t kFaultsNamed = 8;

  explicit CameraWatch(std::string level) : level_(std::move(level)) {}

  void operator()(engine::World& w) {
    if (frames_ == 0) addFollowers(w);
    if (++frames_ % kLookEvery) return;
    if (frames_ - listedAt_ >= kListEvery) listMeshes(w);
    if (looks % kDrawnEvery == 0) drawn_ = drawing();
    std::vector<Eye> eyes;
    if (engine::Camera* drawn = drawn_.get(); drawn && drawn->isActiveAndEnabled())
      eyes.push_back(eyeOf(w, *drawn, "the drawing camera " + drawn->object().name()));
    for (size_t k = 0; k < views_.size(); ++k)
      eyes.push_back(eyeOf(w, *views_[k], "the view " + std::to_string(k) + " follower"));
    if (frames_ - nearAt_ >= kNearEvery || strayed(eyes)) pickNear(eyes);
    look(w, eyes);
  }

  int looks = 0;
  size_t faults = 0;
  std::vector<std::string> named;

  // The faults named, one a line.
  std::string said() const {
    std::string s;
    for (const std::string& n : named) s += "\n  " + n;
    return s;
  }

 private:
  // A camera's eye at a look, the sphere that holds its near plane, and the
  // bus it sits in, if any.
  struct Eye {
    engine::Vec3 at;
    float radius;
    const engine::Object* in;
    std::string who;
  };

  // A mesh as a box in the world, worked out again when its object or an
  // ancestor has been moved; one carried by a body (moved by the physics,
  // which keeps the pose version) at every look.
  struct MeshBox {
    engine::Ref<engine::MeshRenderer> mesh;  // empty once its object is gone
    engine::ObjectRef object;
    bool carried = false;
    uint64_t pose = 0;
    bool known = false;
    engine::Vec3 c{}, ax[3]{}, h{};
  };

  static uint64_t poseOf(const engine::Object& o) {
    uint64_t h = 1469598103934665603ull;
    for (const engine::Object* x = &o; x; x = x->parent()) {
      h = (h ^ reinterpret_cast<uintptr_t>(x)) * 1099511628211ull;
      h = (h ^ x->poseVersion()) * 1099511628211ull;
    }
    return h;
  }

  static bool carriedByABody(const engine::Object& o) {
    for (const engine::Object* x = &o; x; x = x->parent())
      if (x->get<engine::Body>()) return true;
    return false;
  }

  static bool within(const engine::Object& o, const engine::Object* tree) {
    for (const engine::Object* x = &o; x; x = x->parent())
      if (x == tree) return true;
    return false;
  }

  static void place(MeshBox& b, const engine::Object& o, const engine::MeshRenderer& m) {
    const uint64_t pose = poseOf(o);
    if (b.known && pose == b.pose && !b.carried) return;
    const engine::Vec3 s = o.lossyScale();
    const engine::Quat r = o.rotation();
    const engine::Vec3 off = m.offset, size = m.size;
    b.c = o.position() + r * engine::Vec3{off.x * s.x, off.y * s.y, off.z * s.z};
    b.ax[0] = r * engine::Vec3{1, 0, 0};
    b.ax[1] = r * engine::Vec3{0, 1, 0};
    b.ax[2] = r * engine::Vec3{0, 0, 1};
    // A plane is drawn flat whatever its height says.
    const float sy = m.shape == "plane" ? 0.0f : size.y;
    b.h = {std::fabs(size.x * s.x) * 0.5f, std::fabs(sy * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
    b.pose = pose;
    b.known = true;
  }

  static bool sphereInBox(const MeshBox& b, engine::Vec3 centre, float radius) {
    const engine::Vec3 rel = centre - b.c;
    const float half[3] = {b.h.x, b.h.y, b.h.z};
    float out2 = 0;
    for (int i = 0; i < 3; ++i) {
      const float beyond = std::fabs(dot(rel, b.ax[i])) - half[i];
      if (beyond > 0) out2 += beyond * beyond;
    }
    return out2 <= radius * radius;
  }

  static std::string at(engine::Vec3 p) {
    std::ostringstream s;
    s.precision(4);
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
  }

  // One follower per view, placed where that view wants it and following
  // as the chase camera would in it.
  void addFollowers(engine::World& w) {
    listMeshes(w);
    auto* views = w.findFirst<game::CameraViewSwitch>();
    if (!views || !views->follow) {
      fault("no chase camera with its views in the scene");
      return;
    }
    const game::targetfollow& chase = *views->follow;
    const engine::Camera* chaseCam = chase.object().get<engine::Camera>();
    engine::Object& bus = *chase.target[game::selections::vehicle];
    bus_ = &bus;
    for (int k = 0; k < game::CameraViewSwitch::kViews; ++k) {
      engine::Object& o = w.createObject("ViewFollower" + std::to_string(k));
      engine::Camera& cam = o.add<engine::Camera>();
      cam.setEnabled(false);
      if (chaseCam) cam.nearClip = chaseCam->nearClip;
      if (k < views->fieldOfViews.length()) cam.fieldOfView = views->fieldOfViews[k];
      else if (chaseCam) cam.fieldOfView = chaseCam->fieldOfView;
      o.setPosition(bus.position() + bus.rotation() * views->locationOffsets[k]);
      auto& f = o.add<game::targetfollow>();
      f.target = chase.target;
      f.locationOffset = views->locationOffsets[k];
      f.rotationOffset = views->rotationOffsets[k];
      f.smoothSpeed = views->smoothSpeeds[k];
      views_.push_back(&cam);
    }
  }

  void listMeshes(engine::World& w) {
    listedAt_ = frames_;
    meshes_.clear();
    cameras_.clear();
    w.forEachObject([&](engine::Object& o) {
      for (engine::Camera* c : o.getAll<engine::Camera>()) cameras_.emplace_back(c);
      if (o.get<engine::UiRect>()) return;
      for (engine::MeshRenderer* m : o.getAll<engine::MeshRenderer>()) meshes_.push_back({m, &o, carriedByABody(o)});
    });
    nearAt_ = -kNearEvery;
  }

  // The camera that draws, among those listed: the enabled one of highest
  // priority (Camera::current, without walking the whole scene each time).
  engine::Camera* drawing() const {
    engine::Camera* best = nullptr;
    for (const auto& ref : cameras_)
      if (engine::Camera* c = ref.get(); c && c->isActiveAndEnabled() && (!best || c->priority > best->priority)) best = c;
    return best;
  }

  Eye eyeOf(engine::World& w, const engine::Camera& cam, const std::string& who) const {
    const engine::Vec3 eye = cam.object().position();
    const engine::Object* in = nullptr;
    if (const engine::Object* bus = bus_.get())
      if (game::targetfollow::insideTarget(*bus, bus->rotation().conjugate() * (eye - bus->position()))) in = bus;
    return {eye, game::CameraPullIn::nearPlaneRadius(&cam), in,
            who + " at " + std::to_string(w.time()).substr(0, 6) + " s, eye " + at(eye)};
  }

  bool strayed(const std::vector<Eye>& eyes) const {
    if (eyes.size() != nearEyes_.size()) return true;
    for (size_t i = 0; i < eyes.size(); ++i)
      if ((eyes[i].at - nearEyes_[i]).length() > kNear / 3) return true;
    return false;
  }

  void pickNear(const std::vector<Eye>& eyes) {
    nearAt_ = frames_;
    nearEyes_.clear();
    for (const Eye& e : eyes) nearEyes_.push_back(e.at);
    near_.clear();
    for (MeshBox& b : meshes_) {
      const engine::Object* o = b.object.get();
      const engine::MeshRenderer* m = b.mesh.get();
      if (!o || !m) continue;
      place(b, *o, *m);
      const float size = b.h.x + b.h.y + b.h.z;
      for (const Eye& e : eyes)
        if ((b.c - e.at).length() < kNear + size) {
          near_.push_back(&b);
          break;
        }
    }
  }

  void look(engine::World& w, const std::vector<Eye>& eyes) {
    ++looks;
    for (const Eye& e : eyes)
      if (engine::Object* o = w.casts().overlapping(e.at, e.radius, engine::CastFor::Camera))
        fault(e.who + " is in " + o->path());
    for (MeshBox* bp : near_) {
      MeshBox& b = *bp;
      const engine::Object* o = b.object.get();
      const engine::MeshRenderer* m = b.mesh.get();
      if (!o || !m || !o->activeInHierarchy() || m->color.a <= 0.001f) continue;
      place(b, *o, *m);
      const float size = b.h.x + b.h.y + b.h.z;
      for (const Eye& e : eyes) {
        if ((b.c - e.at).length() > e.radius + size || within(*o, e.in)) continue;
        if (sphereInBox(b, e.at, e.radius)) fault(e.who + " cuts the mesh of " + o->path());
      }
    }
  }

  void fault(const std::string& what) {
    ++faults;
    if (named.size() < kFaultsNamed) named.push_back(level_ + ": " + what);
  }

  std::string level_;
  long frames_ = 0, listedAt_ = 0, nearAt_ = 0;
  engine::ObjectRef bus_;
  std::vector<engine::Camera*> views_;
  engine::Ref<engine::Camera> drawn_;
  std::vector<engine::Ref<engine::Camera>> cameras_;
  std::vector<MeshBox> meshes_;
  std::vector<MeshBox*> near_;
  std::vector<engine::Vec3> nearEyes_;
};

}  // namespace testing_support
