#pragma once
// The contacts a physics backend keeps from step to step, per pair of
// objects: those started by hand (held until left) and those its steps find
// overlapping. Each step hands over what overlaps now; pairs new to the book
// get their enter events, pairs no longer seen their exit events. A contact
// whose side is gone, inactive or disabled ends silently.
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace engine {

class ContactBook {
 public:
  struct Contact {
    ObjectRef a, b;               // a: the object entering, b: the one with the trigger
    BoxCollider* colA = nullptr;  // the colliders each side was given
    BoxCollider* colB = nullptr;
    bool manual = false;
  };
  struct Key {
    uint32_t a, ga, b, gb;
    auto operator<=>(const Key&) const = default;
  };
  static Key keyOf(const Object& x, const Object& y);
  static bool usable(const BoxCollider* c);
  // The collider of `o` a contact uses: its first enabled trigger (when
  // `wantTrigger`), else its first enabled solid one, else any enabled one.
  static BoxCollider* firstCollider(Object& o, bool wantTrigger);

  // By hand: empty on success, else why not.
  std::string touch(World& w, Object& a, Object& volume);
  std::string leave(World& w, Object& a, Object& volume);

  // One step's overlapping pairs, in the order their events should run
  // (a pair given twice counts once).
  void update(World& w, const std::vector<Contact>& overlapping);

  bool inContact(const Object& a, const Object& b) const;
  size_t size() const;
  void clear() { contacts_.clear(); }

 private:
  void prune() const;
  mutable std::map<Key, Contact> contacts_;
};

// What every backend does with its contacts: they live in its book, and the
// backend only finds what overlaps at each step (ContactBook::update).
class ContactPhysics : public Physics {
 public:
  std::string touch(World& w, Object& a, Object& v) override { return contacts_.touch(w, a, v); }
  std::string leave(World& w, Object& a, Object& v) override { return contacts_.leave(w, a, v); }
  bool inContact(const Object& a, const Object& b) const override { return contacts_.inContact(a, b); }
  size_t contactCount() const override { return contacts_.size(); }
  // A scene unload: its objects have gone (and told us); contacts end silently.
  void clear() override { contacts_.clear(); }

 protected:
  ContactBook contacts_;
};

}  // namespace engine
