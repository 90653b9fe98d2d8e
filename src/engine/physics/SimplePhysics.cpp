// The runtime's own physics: explicit integration of the bodies and contacts
// found by testing oriented boxes for overlap.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace engine {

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

std::function<std::unique_ptr<Physics>()>& factory() {
  static std::function<std::unique_ptr<Physics>()> f;
  return f;
}

struct Box {
  Vec3 c;      // centre, world
  Vec3 ax[3];  // unit axes
  Vec3 h;      // half extents
};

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
  Vec3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a.ax[i];
  for (int i = 0; i < 3; ++i) axes[n++] = b.ax[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vec3 c = cross(a.ax[i], b.ax[j]);
      if (c.length() > 1e-5f) axes[n++] = c.normalized();
    }
  for (int i = 0; i < n; ++i)
    if (std::abs(dot(d, axes[i])) > radius(a, axes[i]) + radius(b, axes[i])) return false;
  return true;
}

struct Key {
  uint32_t a, ga, b, gb;
  auto operator<=>(const Key&) const = default;
};

struct Contact {
  ObjectRef a, b;                // a: the object entering, b: the one with the trigger
  BoxCollider* colA = nullptr;   // the colliders each side was given
  BoxCollider* colB = nullptr;
  bool manual = false;
};

Key keyOf(const Object& x, const Object& y) {
  if (x.slot() < y.slot()) return {x.slot(), x.generation(), y.slot(), y.generation()};
  return {y.slot(), y.generation(), x.slot(), x.generation()};
}

bool usable(const BoxCollider* c) {
  return c && c->isActiveAndEnabled();
}

class SimplePhysics final : public Physics {
 public:
  void step(World& w, double dt) override {
    integrate(w, static_cast<float>(dt));
    detect(w);
  }

  std::string touch(World& w, Object& a, Object& v) override {
    if (!a.activeInHierarchy()) return "object '" + a.name() + "' is inactive";
    if (!v.activeInHierarchy()) return "object '" + v.name() + "' is inactive";
    BoxCollider* ca = firstCollider(a, false);
    BoxCollider* cv = firstCollider(v, true);
    if (!ca) return "object '" + a.name() + "' has no enabled collider";
    if (!cv) return "object '" + v.name() + "' has no enabled trigger collider";
    if (!ca->attachedBody() && !cv->attachedBody()) return "neither object has a body";
    prune();
    Key k = keyOf(a, v);
    if (contacts_.count(k)) return "already in contact";
    contacts_[k] = Contact{&a, &v, ca, cv, true};
    sendTriggerEnter(w, a, *cv);
    sendTriggerEnter(w, v, *ca);
    return {};
  }

  std::string leave(World& w, Object& a, Object& v) override {
    prune();
    auto it = contacts_.find(keyOf(a, v));
    if (it == contacts_.end()) return "not in contact";
    Contact c = it->second;
    contacts_.erase(it);
    if (c.a.get() && c.b.get()) {
      sendTriggerExit(w, *c.a, *c.colB);
      sendTriggerExit(w, *c.b, *c.colA);
    }
    return {};
  }

  bool inContact(const Object& a, const Object& b) const override {
    prune();
    return contacts_.count(keyOf(a, b)) > 0;
  }
  size_t contactCount() const override {
    prune();
    return contacts_.size();
  }
  void clear() override { contacts_.clear(); }

 private:
  // Silent ends: a side that is gone, inactive or disabled.
  void prune() const {
    for (auto it = contacts_.begin(); it != contacts_.end();) {
      const Contact& c = it->second;
      bool alive = c.a.get() && c.b.get() && c.a->activeInHierarchy() && c.b->activeInHierarchy() &&
                   usable(c.colA) && usable(c.colB);
      it = alive ? std::next(it) : contacts_.erase(it);
    }
  }

  static BoxCollider* firstCollider(Object& o, bool wantTrigger) {
    BoxCollider* any = nullptr;
    for (auto* c : o.getAll<BoxCollider>()) {
      if (!c->isActiveAndEnabled()) continue;
      if (c->trigger == wantTrigger) return c;
      if (!any && !wantTrigger) any = c;
    }
    return any;
  }

  void integrate(World& w, float dt) {
    for (Body* b : w.findAll<Body>()) {
      Object& o = b->object();
      if (!o.activeInHierarchy() || o.destroyed() || b->kinematic) {
        b->clearForce();
        continue;
      }
      float m = std::max(b->mass, 1e-3f);
      b->velocity += b->pendingForce() * (dt / m);
      b->clearForce();
      b->velocity *= std::max(0.0f, 1.0f - b->drag * dt);
      if (b->velocity.length() > 1e-6f) o.setPoseFromPhysics(o.position() + b->velocity * dt, o.rotation());
    }
  }

  void detect(World& w) {
    prune();
    struct Entry {
      BoxCollider* col;
      Box box;
    };
    std::vector<Entry> all;
    for (BoxCollider* c : w.findAll<BoxCollider>())
      if (c->isActiveAndEnabled()) all.push_back({c, worldBox(*c)});

    std::map<Key, bool> seen;
    std::vector<std::pair<Key, Contact>> began;
    for (auto& t : all) {
      if (!t.col->trigger) continue;
      for (auto& o : all) {
        Object& to = t.col->object();
        Object& oo = o.col->object();
        if (&to == &oo || to.root() == oo.root()) continue;
        if (!t.col->attachedBody() && !o.col->attachedBody()) continue;
        if (!overlap(t.box, o.box)) continue;
        Key k = keyOf(to, oo);
        seen[k] = true;
        if (contacts_.count(k)) continue;
        bool dup = false;
        for (auto& b : began) dup = dup || b.first == k;
        if (!dup) began.push_back({k, Contact{&oo, &to, o.col, t.col, false}});
      }
    }
    std::vector<Contact> ended;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
      if (!it->second.manual && !seen.count(it->first)) {
        ended.push_back(it->second);
        it = contacts_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [k, c] : began) {
      contacts_[k] = c;
      if (c.a.get() && c.b.get()) {
        sendTriggerEnter(w, *c.a, *c.colB);
        if (c.a.get() && c.b.get()) sendTriggerEnter(w, *c.b, *c.colA);
      }
    }
    for (auto& c : ended) {
      if (!c.a.get() || !c.b.get()) continue;
      sendTriggerExit(w, *c.a, *c.colB);
      sendTriggerExit(w, *c.b, *c.colA);
    }
  }

  mutable std::map<Key, Contact> contacts_;
};

}  // namespace

std::unique_ptr<Physics> Physics::createDefault() { return std::make_unique<SimplePhysics>(); }
void Physics::setFactory(std::function<std::unique_ptr<Physics>()> f) { factory() = std::move(f); }
std::unique_ptr<Physics> Physics::create() { return factory() ? factory()() : createBox2D(); }

}  // namespace engine
