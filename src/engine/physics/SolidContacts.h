#pragma once
// The solid contacts a physics backend keeps from step to step, per pair of
// objects. Each step hands over the pairs that touch now, with how they met
// where that step found them meeting; pairs new to the book get their
// onCollisionEnter (once, however many of their colliders touch and however
// long they stay pressed together), pairs no longer touching their
// onCollisionExit. A pair whose side is gone or inactive ends silently.
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/ContactBook.h"

namespace engine {

class World;
class Body;
class BoxCollider;

class SolidContacts {
 public:
  // A touching pair as the step saw it, told from a's side.
  struct Touch {
    ObjectRef a, b;  // each side's body's object, or the collider's own without a body
    BoxCollider* colA = nullptr;
    BoxCollider* colB = nullptr;
    Body* bodyA = nullptr;  // null: static
    Body* bodyB = nullptr;
    float impactSpeed = 0;  // closing speed along the normal as they met
    Vec3 normal{};          // from b towards a
    Vec3 point{};
    Vec3 relativeVelocity{};  // a's less b's
  };

  // The pairs touching after this step (a pair given twice counts once, the
  // first given).
  void update(World& w, const std::vector<Touch>& touching);
  bool inContact(const Object& a, const Object& b) const;
  size_t size() const { return pairs_.size(); }
  void clear() { pairs_.clear(); }

 private:
  std::map<ContactBook::Key, Touch> pairs_;
};

// Runs onCollisionEnter / onCollisionExit on the enabled behaviours of `self`.
void sendCollisionEnter(World& w, Object& self, const struct Collision& hit);
void sendCollisionExit(World& w, Object& self, Object& other);

}  // namespace engine
