#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/scene/World.h"

namespace engine {

void Animator::awake() {
  for (auto& p : parameters) bools_.emplace(p, false);
  if (!param.empty()) bools_.emplace(param, false);
  if (!walkParam.empty()) bools_.emplace(walkParam, false);
  for (auto& p : startTrue) bools_[p] = true;
  if (!rested_) {
    restPosition_ = object().localPosition();
    restRotation_ = object().localRotation();
    rested_ = true;
  }
}

void Animator::update() {
  float dt = world().deltaTime();
  if (!param.empty()) {
    float target = getBool(param) ? 1.0f : 0.0f;
    float before = blend_;
    float stepSize = speed * dt;
    blend_ = blend_ < target ? std::min(target, blend_ + stepSize) : std::max(target, blend_ - stepSize);
    if (blend_ != before) {
      object().setLocalRotation(nlerp(restRotation_, restRotation_ * Quat::euler(onRotation), blend_));
      if (movePosition) object().setLocalPosition(lerp(restPosition_, onPosition, blend_));
    }
  }
  if (!walkParam.empty() && getBool(walkParam)) {
    walkPhase_ += dt * 8.0f;
    Vec3 p = object().localPosition();
    p.y = restPosition_.y + 0.05f * std::abs(std::sin(walkPhase_));
    object().setLocalPosition(p);
  }
}

void Animator::bind(ClassBuilder<Animator>& b) {
  b.kind("animator")
      .field("parameters", &Animator::parameters)
      .field("startTrue", &Animator::startTrue)
      .field("param", &Animator::param)
      .field("onPosition", &Animator::onPosition)
      .field("onRotation", &Animator::onRotation)
      .field("movePosition", &Animator::movePosition)
      .field("speed", &Animator::speed)
      .field("walkParam", &Animator::walkParam);
}
ENGINE_REGISTER(Animator)

}  // namespace engine
