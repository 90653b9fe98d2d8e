#pragma once
// A rigid body: velocity, linear drag, mass and the kinematic flag. Writing
// its object's pose moves the body there and keeps the velocity.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Body : public Component {
 public:
  Vec3 velocity{};
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float mass = 1.0f;
  bool kinematic = false;
  // Share of the closing speed it gives back when it first meets something
  // solid (0: none, 1: all); the harder of the two sides counts. Only above
  // 1 m/s, and never while pressed on.
  float bounce = 0.0f;
  float yawRate = 0.0f;  // degrees per second about Y

  // Force in newtons for the next physics step (ignored while kinematic).
  void addForce(Vec3 f) { force_ += f; }
  Vec3 pendingForce() const { return force_; }
  void clearForce() { force_ = {}; }

  // Joins the world's physics while enabled and active, leaves it after.
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(ClassBuilder<Body>& b);

 private:
  Vec3 force_{};
};

}  // namespace engine
