#pragma once
// What a behaviour is told when its object runs into something solid: the
// other side, how hard they met and where. Solid contacts are per pair of
// objects (a body's object, or a collider's own without a body); one begins
// when any of their solid colliders first touch (with their heights meeting,
// as boxes in space would) and ends when none touches any more.
#include "engine/core/Math.h"

namespace engine {

class Object;
class Body;
class BoxCollider;

struct Collision {
  Object* other = nullptr;                // the body's object on the other side, or the static collider's own
  BoxCollider* otherCollider = nullptr;   // the other side's collider that was hit first
  Body* otherBody = nullptr;              // null: a static collider (a wall, a building, a tree)
  float impactSpeed = 0;                  // m/s the two closed along the contact normal as they met
  Vec3 normal{};                          // flat, unit: from the other side towards this one
  Vec3 point{};                           // where they met, at the middle of the heights they share
  Vec3 relativeVelocity{};                // this side's velocity at the point less the other side's
};

}  // namespace engine
