#pragma once
// Turns its object about the vertical axis every frame by a curve of time
// times a speed; the other two angles are held at 0.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Rotator : public engine::Behaviour {
 public:
  engine::AnimationCurve curve;  // turn factor over `time`
  float speed = 0.0f;            // degrees per frame per unit of the curve
  float time = 0.0f;             // scaled seconds since the first frame

  void update() override;

  static void bind(engine::ClassBuilder<Rotator>& b);
};

}  // namespace game
