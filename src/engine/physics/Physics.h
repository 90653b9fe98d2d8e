#pragma once
// Bodies and contacts. Each physics step moves the bodies, then reports the
// contacts that began and ended: a contact is per pair of objects, begins
// when an enabled collider starts to overlap an enabled trigger collider of
// another object (one of the two has a body) and ends when they part.
// Disabling a collider or deactivating an object ends a contact silently.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class World;
class Object;
class BoxCollider;

class Physics {
 public:
  virtual ~Physics() = default;

  // One fixed step of `dt` scaled seconds: bodies move, then contact events
  // run (enter and exit handlers, guarded by the world).
  virtual void step(World& world, double dt) = 0;

  // Contacts started by hand (the console's touch): the enter handlers run at
  // once, and the contact is held until leave(); steps do not end it.
  // Returns an empty string on success, else why not.
  virtual std::string touch(World& world, Object& a, Object& volume) = 0;
  virtual std::string leave(World& world, Object& a, Object& volume) = 0;

  virtual bool inContact(const Object& a, const Object& b) const = 0;
  virtual size_t contactCount() const = 0;
  // Forget everything about objects that are gone (scene unload).
  virtual void clear() = 0;

  // The overlap-tested runtime physics used headless and until a world
  // backend replaces it.
  static std::unique_ptr<Physics> createDefault();
  // A factory the driving physics installs (Box2D), used by new worlds.
  static void setFactory(std::function<std::unique_ptr<Physics>()> f);
  static std::unique_ptr<Physics> create();
};

// Runs onTriggerEnter / onTriggerExit on the enabled behaviours of `self`,
// given the other object's collider.
void sendTriggerEnter(World& w, Object& self, BoxCollider& other);
void sendTriggerExit(World& w, Object& self, BoxCollider& other);

}  // namespace engine
