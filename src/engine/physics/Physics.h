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

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;
class Object;
class Body;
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
  // Whether solid colliders of the two (body objects, or static colliders'
  // own) touch now; the fallback has no solid collisions.
  virtual bool inSolidContact(const Object& a, const Object& b) const { return false; }
  virtual size_t contactCount() const = 0;
  // Forget everything about objects that are gone (scene unload).
  virtual void clear() = 0;

  // Bodies and colliders say when they start (on) and stop taking part:
  // enabled on an object active in the hierarchy, until disabled,
  // deactivated or destroyed.
  virtual void track(Body&, bool on) {}
  virtual void track(BoxCollider&, bool on) {}

  // The enabled solid colliders that never move (on no body: walls,
  // buildings) whose boxes reach into the square of the ground plane
  // `reach` metres each way around `centre`, added to `out`. What drives by
  // itself looks here for what stands ahead of it.
  virtual void staticSolidsNear(World& world, Vec3 centre, float reach, std::vector<BoxCollider*>& out) = 0;

  // The overlap-tested fallback: explicit integration, no solid collisions.
  static std::unique_ptr<Physics> createDefault();
  // The driving physics: Box2D in the ground plane, what new worlds get.
  static std::unique_ptr<Physics> createBox2D();
  // Replaces what new worlds get (an empty function restores Box2D).
  static void setFactory(std::function<std::unique_ptr<Physics>()> f);
  static std::unique_ptr<Physics> create();
};

// Runs onTriggerEnter / onTriggerExit on the enabled behaviours of `self`,
// given the other object's collider.
void sendTriggerEnter(World& w, Object& self, BoxCollider& other);
void sendTriggerExit(World& w, Object& self, BoxCollider& other);

}  // namespace engine
