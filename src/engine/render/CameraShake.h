#pragma once
// A short shake of the camera on its object: knocked by shake(amount), it
// trembles by up to `maxOffset` metres and `maxTilt` degrees of roll at
// `amount` (0..1) and settles linearly over `settle` seconds of real time
// (it settles while the game is paused too). It never moves its object:
// the drawing adds offset() and tilt() to the camera's pose as the very
// last thing, after whatever placed the camera (a follower, a pull-in out
// of a wall) did its work, so none of them sees the shake or fights it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class CameraShake : public Behaviour {
 public:
  float maxOffset = 0.15f;  // metres, at a full knock
  float maxTilt = 1.5f;     // degrees of roll, at a full knock
  float settle = 0.5f;      // seconds from a full knock to still
  float frequency = 14;     // trembles a second

  // Knocked by `amount` (0..1): the shake goes up to it if it was below.
  void shake(float amount);
  // How strong it is now (0..1) and what that moves the view by: in the
  // camera's own frame (x right, y up, z forward) and its roll in degrees.
  float strength() const { return strength_; }
  Vec3 offset() const;
  float tilt() const;

  void update() override;

  static void bind(ClassBuilder<CameraShake>& b);

 private:
  float strength_ = 0;
  double phase_ = 0;  // seconds of trembling
};

}  // namespace engine
