/*
 * Turns the list of solid pairs touching after each step into enter and exit calls on the
 * behaviours of both objects. The update compares that list with the pairs kept from earlier
 * steps, brings the book up to date, and only then runs handlers, enters before exits. Each side
 * is told of the hit from its own point of view. Since handlers may destroy or deactivate objects,
 * both sides are checked again before each call.
 */
#include "engine/physics/SolidContacts.h"

#include <set>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

template <class F>
void eachBehaviour(World& w, Object& self, const char* hook, F&& f) {
  // A handler may add or remove components: run over the ones there now.
  std::vector<Component*> v;
  for (auto& p : self.components()) v.push_back(p.get());
  for (auto* c : v) {
    if (!c->isBehaviour() || !c->isActiveAndEnabled()) continue;
    auto* b = static_cast<Behaviour*>(c);
    w.guard(b, hook, [&] { f(*b); });
  }
}

bool alive(const SolidContacts::Touch& t) {
  return t.a.get() && t.b.get() && t.a->activeInHierarchy() && t.b->activeInHierarchy();
}

// The pair told from each side.
Collision seenFromA(const SolidContacts::Touch& t) {
  return {t.b.get(), t.colB, t.bodyB, t.impactSpeed, t.normal, t.point, t.relativeVelocity};
}
// For b the normal and the relative velocity are turned round, while the point and the impact
// speed are the same from either side.
Collision seenFromB(const SolidContacts::Touch& t) {
  return {t.a.get(), t.colA, t.bodyA, t.impactSpeed, t.normal * -1.0f, t.point, t.relativeVelocity * -1.0f};
}

}  // namespace

void sendCollisionEnter(World& w, Object& self, const Collision& hit) {
  eachBehaviour(w, self, "OnCollisionEnter", [&](Behaviour& b) { b.onCollisionEnter(hit); });
}

void sendCollisionExit(World& w, Object& self, Object& other) {
  eachBehaviour(w, self, "OnCollisionExit", [&](Behaviour& b) { b.onCollisionExit(other); });
}

// A pair with an inactive side is not counted as seen, so it leaves the book without an exit call;
// if it is active and still touching at a later step, it enters anew. A pair that stays keeps the
// Touch it began with, as later ones are not copied over it.
void SolidContacts::update(World& w, const std::vector<Touch>& touching) {
  std::set<ContactBook::Key> seen;
  std::vector<Touch> began, ended;
  for (const Touch& t : touching) {
    if (!alive(t)) continue;
    ContactBook::Key k = ContactBook::keyOf(*t.a, *t.b);
    // The insert must come first in the test: pairs already in the book have to be marked as seen
    // too, or the loop below would end them.
    if (seen.insert(k).second && !pairs_.count(k)) began.push_back(t);
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    if (alive(it->second)) ended.push_back(it->second);
    // Ended pairs leave the book before their handlers run, so inContact() already says no inside
    // onCollisionExit.
    it = pairs_.erase(it);
  }
  // Every new pair is in the book before any handler runs; a handler may
  // destroy or deactivate the other side of a later one.
  for (const Touch& t : began) pairs_[ContactBook::keyOf(*t.a, *t.b)] = t;
  for (const Touch& t : began) {
    if (!alive(t)) continue;
    sendCollisionEnter(w, *t.a, seenFromA(t));
    // The handlers of a may just have removed either object, so the pair is checked again before b
    // is told.
    if (alive(t)) sendCollisionEnter(w, *t.b, seenFromB(t));
  }
  for (const Touch& t : ended) {
    if (!alive(t)) continue;
    sendCollisionExit(w, *t.a, *t.b);
    if (alive(t)) sendCollisionExit(w, *t.b, *t.a);
  }
}

bool SolidContacts::inContact(const Object& a, const Object& b) const {
  auto it = pairs_.find(ContactBook::keyOf(a, b));
  // A pair deactivated since the last update is still in the book, and the check keeps it from
  // being reported as touching.
  return it != pairs_.end() && alive(it->second);
}

}  // namespace engine
