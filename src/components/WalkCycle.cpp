#include "components/WalkCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/reflect/Validator.h"
#include "engine/scene/World.h"

namespace game {

using engine::Quat;
using engine::Vec3;

// Woken again elsewhere (a passenger group shown at the next stop), it
// starts from where it stands, not from where it was last seen.
void WalkCycle::onEnable() {
  placed_ = false;
  limbsSet_ = false;
}

void WalkCycle::update() {
  const float dt = engine::world().deltaTime();
  const Vec3 at = object().position();
  float pace = 0;
  if (placed_ && dt > 0) pace = Vec3{at.x - last_.x, 0, at.z - last_.z}.length() / dt;
  last_ = at;
  placed_ = true;
  if (dt <= 0) return;
  const float want = std::clamp(pace / std::max(0.01f, fullPace), 0.0f, 1.0f);
  amount_ += std::clamp(want - amount_, -kEase * dt, kEase * dt);
  // Two steps to a whole swing: a leg is forward once a stride.
  phase_ = std::fmod(phase_ + pace * dt / std::max(0.01f, stride) * engine::kPi, 2 * engine::kPi);
  legAngle_ = swing * amount_ * std::sin(phase_);
  // A person standing still keeps their limbs as they are: turning them to
  // the same angles again every frame would only have every pose in the
  // world worked out afresh.
  if (limbsSet_ && legAngle_ == limbsAt_) return;
  limbsAt_ = legAngle_;
  limbsSet_ = true;
  const float arm = -legAngle_ * kArmShare;
  // Each limb against its pair, each arm against its own side's leg.
  engine::Object& o = object();
  o.child(kLeftLeg).setLocalRotation(Quat::euler(-legAngle_, 0, 0));
  o.child(kRightLeg).setLocalRotation(Quat::euler(legAngle_, 0, 0));
  o.child(kLeftArm).setLocalRotation(Quat::euler(-arm, 0, 0));
  o.child(kRightArm).setLocalRotation(Quat::euler(arm, 0, 0));
}

void WalkCycle::bind(engine::ClassBuilder<WalkCycle>& b) {
  b.field("stride", &WalkCycle::stride)
      .field("swing", &WalkCycle::swing)
      .field("fullPace", &WalkCycle::fullPace)
      .check([](const WalkCycle& w, engine::Validator& v) {
        if (!w.object().childOrNull(kRightArm)) v.fail("children", "legs and arms as children 0 to 3");
      });
}
ENGINE_REGISTER(WalkCycle)

}  // namespace game
