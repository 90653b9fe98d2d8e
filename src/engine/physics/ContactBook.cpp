/*
 * Remembers which pairs of objects are in trigger contact and tells both sides when a contact
 * begins or ends. Contacts come from update, which compares the book with the current overlaps, or
 * from touch and leave, which set and end one by hand. These share one map with a single entry per
 * pair, and each prunes it before reading.
 */
#include "engine/physics/ContactBook.h"

#include <set>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace engine {

// The lower slot goes first, so slots 7 and 3 give the same key in either order. The generations
// tell apart objects that held the same slot at different times.
ContactBook::Key ContactBook::keyOf(const Object& x, const Object& y) {
  if (x.slot() < y.slot()) return {x.slot(), x.generation(), y.slot(), y.generation()};
  return {y.slot(), y.generation(), x.slot(), x.generation()};
}

bool ContactBook::usable(const BoxCollider* c) { return c && c->isActiveAndEnabled(); }

BoxCollider* ContactBook::firstCollider(Object& o, bool wantTrigger) {
  BoxCollider* any = nullptr;
  for (auto* c : o.getAll<BoxCollider>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->trigger == wantTrigger) return c;
    // Only a search for a solid collider falls back, to the first enabled trigger; a search for a
    // trigger returns null instead.
    if (!any && !wantTrigger) any = c;
  }
  return any;
}

std::string ContactBook::touch(World& w, Object& a, Object& v) {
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
  // The last value marks the contact manual, so update won't end it for want of an overlap.
  contacts_[k] = Contact{&a, &v, ca, cv, true};
  sendTriggerEnter(w, a, *cv);
  sendTriggerEnter(w, v, *ca);
  return {};
}

std::string ContactBook::leave(World& w, Object& a, Object& v) {
  prune();
  auto it = contacts_.find(keyOf(a, v));
  if (it == contacts_.end()) return "not in contact";
  // Copied because the erase invalidates the iterator; the entry is gone before any handler runs.
  Contact c = it->second;
  contacts_.erase(it);
  if (c.a.get() && c.b.get()) {
    sendTriggerExit(w, *c.a, *c.colB);
    sendTriggerExit(w, *c.b, *c.colA);
  }
  return {};
}

void ContactBook::update(World& w, const std::vector<Contact>& overlapping) {
  prune();
  std::set<Key> seen;
  std::vector<Contact> began, ended;
  for (const Contact& c : overlapping) {
    if (!c.a.get() || !c.b.get()) continue;
    Key k = keyOf(*c.a, *c.b);
    // Several collider pairs of the same two objects count once, and the first listed supplies the
    // colliders.
    if (seen.insert(k).second && !contacts_.count(k)) began.push_back(c);
  }
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    if (!it->second.manual && !seen.count(it->first)) {
      ended.push_back(it->second);
      it = contacts_.erase(it);
    } else {
      ++it;
    }
  }
  // Every new contact is in the book before any handler runs; a handler may
  // destroy or deactivate the other side of a later one.
  for (auto& c : began) contacts_[keyOf(*c.a, *c.b)] = c;
  for (auto& c : began) {
    if (!c.a.get() || !c.b.get()) continue;
    sendTriggerEnter(w, *c.a, *c.colB);
    // Checked again because the first handler may have destroyed either object.
    if (c.a.get() && c.b.get()) sendTriggerEnter(w, *c.b, *c.colA);
  }
  for (auto& c : ended) {
    if (!c.a.get() || !c.b.get()) continue;
    sendTriggerExit(w, *c.a, *c.colB);
    sendTriggerExit(w, *c.b, *c.colA);
  }
}

bool ContactBook::inContact(const Object& a, const Object& b) const {
  prune();
  return contacts_.count(keyOf(a, b)) > 0;
}

size_t ContactBook::size() const {
  prune();
  return contacts_.size();
}

// Drops entries with a lost or inactive object or an unusable collider, and sends no exit for
// them.
void ContactBook::prune() const {
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    const Contact& c = it->second;
    bool alive = c.a.get() && c.b.get() && c.a->activeInHierarchy() && c.b->activeInHierarchy() && usable(c.colA) &&
                 usable(c.colB);
    it = alive ? std::next(it) : contacts_.erase(it);
  }
}

}  // namespace engine
