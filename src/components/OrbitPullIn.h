#pragma once
// A camera that is turned round its parent (an orbit: the parent turned by
// TouchCameraRotation as the player drags), kept out of walls as the chase
// camera is: pulled in along the line to the parent when something stands
// between them, and let back out slowly. Where the scene put it is where it
// wants to be; a new place written to it later is taken as the new one.
#include "components/CameraPullIn.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class OrbitPullIn : public engine::Behaviour {
 public:
  // After the orbit turned (update), before the frame is drawn.
  void lateUpdate() override;

  // Its place in the parent's frame with nothing in the way.
  engine::Vec3 rest() const { return rest_; }

  static void bind(engine::ClassBuilder<OrbitPullIn>& b);

 private:
  // A local place this far from the one it was given was written by someone else.
  static constexpr float kMovedElsewhere = 1e-4f;

  engine::Vec3 rest_{};
  engine::Vec3 placed_{};
  bool placing_ = false;
  CameraPullIn pullIn_;
};

}  // namespace game
