#pragma once
// The chase camera: follows the selected vehicle smoothly, at a fixed offset
// in the vehicle's own frame, every physics step. Where a wall, a canopy or
// a tree is between the vehicle and that place, the camera is pulled in
// before it (CameraPullIn), from a pivot just above the vehicle's roof; a
// view inside the vehicle's own collider (the windscreen) is kept out of
// walls by the vehicle itself and is not pulled in.
#include "components/CameraPullIn.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

class targetfollow : public engine::Behaviour {
 public:
  engine::Array<engine::ObjectRef> target;  // one per vehicle; the garage's choice is followed
  float smoothSpeed = 0.125f;               // share of the remaining way closed per physics step
  engine::Vec3 locationOffset{};            // in the target's frame
  engine::Vec3 rotationOffset{};            // Euler degrees, turning within the target's frame

  void fixedUpdate() override;

  // Where the camera would be with nothing in the way, after the last step.
  engine::Vec3 followed() const { return followed_; }
  // The point on the target that casts start from and the camera is kept in sight of.
  engine::Vec3 pivotOn(const engine::Object& t) const;
  // Whether a place `offset` from the target, in its frame, is inside the
  // target's own solid collider.
  static bool insideTarget(const engine::Object& t, engine::Vec3 offset);
  CameraPullIn& pullIn() { return pullIn_; }

  static void bind(engine::ClassBuilder<targetfollow>& b);

 private:
  // A camera found elsewhere than it was put (the scene placed it, a cut
  // moved it) follows from there.
  static constexpr float kMovedElsewhere = 1e-3f;

  engine::Vec3 followed_{};
  engine::Vec3 placed_{};
  bool following_ = false;
  CameraPullIn pullIn_;
};

}  // namespace game
