// The runtime's own physics: explicit integration of the bodies and contacts
// found by testing oriented boxes for overlap.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactBook.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

// Handlers run over a copy of the component pointers, because one may add or remove components and
// so upset the list being walked. Whether a component is active is asked as its turn comes, so a
// behaviour that an earlier handler disabled is skipped.
void sendTriggerEnter(World& w, Object& self, BoxCollider& other) {
  for (auto& c : std::vector<Component*>([&] {
         std::vector<Component*> v;
         for (auto& p : self.components()) v.push_back(p.get());
         return v;
       }())) {
    if (!c->isBehaviour() || !c->isActiveAndEnabled()) continue;
    auto* b = static_cast<Behaviour*>(c);
    w.guard(b, "OnTriggerEnter", [&] { b->onTriggerEnter(other); });
  }
}

void sendTriggerExit(World& w, Object& self, BoxCollider& other) {
  std::vector<Component*> v;
  for (auto& p : self.components()) v.push_back(p.get());
  for (auto* c : v) {
    if (!c->isBehaviour() || !c->isActiveAndEnabled()) continue;
    auto* b = static_cast<Behaviour*>(c);
    w.guard(b, "OnTriggerExit", [&] { b->onTriggerExit(other); });
  }
}

namespace {

// The function is built on first use, so setFactory() may be called while other files' statics are
// still being set up.
std::function<std::unique_ptr<Physics>()>& factory() {
  static std::function<std::unique_ptr<Physics>()> f;
  return f;
}

struct Box {
  Vec3 c;      // centre, world
  Vec3 ax[3];  // unit axes
  Vec3 h;      // half extents
};

// The collider's centre is scaled before it is turned, as it is given in the object's own frame.
// Half extents take the absolute value, so a mirrored object keeps a positive size: size.x 2 under
// scale -3 gives 3.
Box worldBox(const BoxCollider& col) {
  const Object& o = col.object();
  Vec3 s = o.lossyScale();
  Quat r = o.rotation();
  Box b;
  Vec3 lc{col.center.x * s.x, col.center.y * s.y, col.center.z * s.z};
  b.c = o.position() + r * lc;
  b.ax[0] = r * Vec3{1, 0, 0};
  b.ax[1] = r * Vec3{0, 1, 0};
  b.ax[2] = r * Vec3{0, 0, 1};
  b.h = {std::abs(col.size.x * s.x) * 0.5f, std::abs(col.size.y * s.y) * 0.5f,
         std::abs(col.size.z * s.z) * 0.5f};
  return b;
}

float radius(const Box& b, Vec3 axis) {
  return b.h.x * std::abs(dot(b.ax[0], axis)) + b.h.y * std::abs(dot(b.ax[1], axis)) +
         b.h.z * std::abs(dot(b.ax[2], axis));
}

// Separating-axis test of two oriented boxes.
bool overlap(const Box& a, const Box& b) {
  Vec3 d = b.c - a.c;
  // Room for three face axes from each box and the nine cross products of their edges.
  Vec3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a.ax[i];
  for (int i = 0; i < 3; ++i) axes[n++] = b.ax[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vec3 c = cross(a.ax[i], b.ax[j]);
      // Edges that run nearly parallel give a cross product near zero, which has no usable
      // direction. Leaving it out loses nothing, as the face axes already cover that case.
      if (c.length() > 1e-5f) axes[n++] = c.normalized();
    }
  // One axis with a gap proves the boxes apart. Boxes that just touch count as overlapping, since
  // the distance must exceed the sum of the reaches.
  for (int i = 0; i < n; ++i)
    if (std::abs(dot(d, axes[i])) > radius(a, axes[i]) + radius(b, axes[i])) return false;
  return true;
}

class SimplePhysics final : public ContactPhysics {
 public:
  void step(World& w, double dt) override {
    // Bodies move first, so the contacts are judged by where this step has put them.
    integrate(w, static_cast<float>(dt));
    detect(w);
  }

  void staticSolidsNear(World& w, Vec3 centre, float reach, std::vector<BoxCollider*>& out) override {
    for (BoxCollider* c : w.findAll<BoxCollider>()) {
      if (c->trigger || !c->isActiveAndEnabled() || c->attachedBody()) continue;
      Box b = worldBox(*c);
      // Only x and z are compared, so height plays no part. With reach 10 around x = 0, a wall
      // reaching 2 along x is still taken at x = 12 but not at 12.5.
      if (std::abs(b.c.x - centre.x) > reach + radius(b, {1, 0, 0})) continue;
      if (std::abs(b.c.z - centre.z) > reach + radius(b, {0, 0, 1})) continue;
      out.push_back(c);
    }
  }

 private:
  void integrate(World& w, float dt) {
    for (Body* b : w.findAll<Body>()) {
      Object& o = b->object();
      if (!o.activeInHierarchy() || o.destroyed() || b->kinematic) {
        // Forces gathered while a body cannot move are dropped, or they would pile up and act all
        // at once when it is freed.
        b->clearForce();
        continue;
      }
      // The floor keeps a zero or negative mass from dividing by zero or turning the force round.
      float m = std::max(b->mass, 1e-3f);
      b->velocity += b->pendingForce() * (dt / m);
      b->clearForce();
      // Drag 2 over a step of 0.02 leaves 0.96 of the speed. The clamp stops a large drag * dt
      // from reversing the motion.
      b->velocity *= std::max(0.0f, 1.0f - b->drag * dt);
      // The position uses the velocity just updated above, and a body practically at rest is not
      // moved at all.
      if (b->velocity.length() > 1e-6f) o.setPoseFromPhysics(o.position() + b->velocity * dt, o.rotation());
    }
  }

  void detect(World& w) {
    struct Entry {
      BoxCollider* col;
      Box box;
    };
    // Each box is worked out once per step, before the pairwise tests that read it many times.
    std::vector<Entry> all;
    for (BoxCollider* c : w.findAll<BoxCollider>())
      if (c->isActiveAndEnabled()) all.push_back({c, worldBox(*c)});

    std::vector<ContactBook::Contact> overlapping;
    for (auto& t : all) {
      if (!t.col->trigger) continue;
      for (auto& o : all) {
        Object& to = t.col->object();
        Object& oo = o.col->object();
        // Colliders under one root, such as the parts of one vehicle, make no contacts with each
        // other.
        if (&to == &oo || to.root() == oo.root()) continue;
        if (!t.col->attachedBody() && !o.col->attachedBody()) continue;
        // The trigger's object goes in as b. Two overlapping triggers are listed both ways round,
        // and objects with several colliders may be listed repeatedly; the book sorts out the
        // repeats.
        if (overlap(t.box, o.box)) overlapping.push_back({&oo, &to, o.col, t.col, false});
      }
    }
    // Handlers run only from here, after the search is over, so they cannot disturb the loops
    // above.
    contacts_.update(w, overlapping);
  }

};

}  // namespace

std::unique_ptr<Physics> Physics::createDefault() { return std::make_unique<SimplePhysics>(); }
void Physics::setFactory(std::function<std::unique_ptr<Physics>()> f) { factory() = std::move(f); }
// An empty factory tests false, which is how setFactory() with an empty function brings Box2D
// back.
std::unique_ptr<Physics> Physics::create() { return factory() ? factory()() : createBox2D(); }

}  // namespace engine
