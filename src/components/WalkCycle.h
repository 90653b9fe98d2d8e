#pragma once
// A person's stride: the legs swing from the hips and the arms from the
// shoulders, each against its pair, as fast as the person goes over the
// ground and as far as a stride at that pace; standing, they come to rest.
// Whatever moves the person (a path, a cut-scene, a pedestrian's waypoints)
// drives it, since it reads how far its object went each frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class WalkCycle : public engine::BehaviourOf<WalkCycle> {
 public:
  // Its object's children by position: the legs, turned about their hips
  // (their own origins), and the arms, about their shoulders.
  static constexpr int kLeftLeg = 0;
  static constexpr int kRightLeg = 1;
  static constexpr int kLeftArm = 2;
  static constexpr int kRightArm = 3;

  float stride = 0.7f;    // metres of ground a step covers
  float swing = 30;       // degrees a leg swings each way at a full pace
  float fullPace = 1.2f;  // metres a second from which the swing is whole

  // How far into its swing the stride is now, 0 standing to 1 walking.
  float amount() const { return amount_; }
  // The left leg's angle now, in degrees (forward positive).
  float legAngle() const { return legAngle_; }

  void onEnable() override;
  void update() override;

  static void bind(engine::ClassBuilder<WalkCycle>& b);

 private:
  // The arms swing less than the legs.
  static constexpr float kArmShare = 0.7f;
  // How quickly the swing grows and dies away, of the whole a second.
  static constexpr float kEase = 5;
  engine::Vec3 last_{};
  bool placed_ = false;
  float phase_ = 0;
  float amount_ = 0;
  float legAngle_ = 0;
  // The swing its limbs were last turned to: standing, it stays the same.
  float limbsAt_ = 0;
  bool limbsSet_ = false;
};

}  // namespace game
