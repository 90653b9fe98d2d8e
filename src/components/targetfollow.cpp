#include "components/targetfollow.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "state/ContentCounts.h"
#include "state/Selections.h"

namespace game {

void targetfollow::fixedUpdate() {
  engine::Object& t = *target[game::selections::vehicle];
  engine::Object& self = object();
  const engine::Quat targetRot = t.rotation();
  const float k = std::clamp(smoothSpeed, 0.0f, 1.0f);

  engine::Vec3 desired = t.position() + targetRot * locationOffset;
  engine::Vec3 here = self.position();
  self.setPosition(here + (desired - here) * k);

  engine::Quat desiredRot = targetRot * engine::Quat::euler(rotationOffset);
  self.setRotation(engine::nlerp(self.rotation(), desiredRot, k));
}

void targetfollow::bind(engine::ClassBuilder<targetfollow>& b) {
  b.field("target", &targetfollow::target, engine::need().per(game::content::kGarageVehicles))
      .field("smoothSpeed", &targetfollow::smoothSpeed)
      .field("locationOffset", &targetfollow::locationOffset)
      .field("rotationOffset", &targetfollow::rotationOffset);
}
ENGINE_REGISTER(targetfollow)

}  // namespace game
