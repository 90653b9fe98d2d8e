/*
 * Each physics step eases an unobstructed position towards the selected target's offset, then
 * derives from it the position the camera really gets. The two are kept apart so that a pull-in
 * does not disturb the smoothing. Rotation is eased by the same share, and pull-in is skipped when
 * the configured offset lies inside the target's solid box.
 */
#include "components/targetfollow.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "state/ContentCounts.h"
#include "state/Selections.h"

namespace game {

namespace {

// The target's own solid collider (its body's shape), if it has one.
const engine::BoxCollider* solidOf(const engine::Object& t) {
  // Triggers and disabled colliders are passed over; the first one left is used.
  for (const engine::BoxCollider* c : t.getAll<engine::BoxCollider>())
    if (!c->trigger && c->enabled()) return c;
  return nullptr;
}

}  // namespace

bool targetfollow::insideTarget(const engine::Object& t, engine::Vec3 offset) {
  const engine::BoxCollider* c = solidOf(t);
  if (!c) return false;
  const engine::Vec3 s = t.lossyScale();
  // The offset is in the target's axes but in world units, so centre and size are scaled to match.
  // A box 2 wide at scale 1.5 reaches 1.5 either side of its centre, and a point on its face
  // counts as inside.
  const engine::Vec3 centre{c->center.x * s.x, c->center.y * s.y, c->center.z * s.z};
  const engine::Vec3 d = offset - centre;
  return std::abs(d.x) <= std::abs(c->size.x * s.x) * 0.5f && std::abs(d.y) <= std::abs(c->size.y * s.y) * 0.5f &&
         std::abs(d.z) <= std::abs(c->size.z * s.z) * 0.5f;
}

engine::Vec3 targetfollow::pivotOn(const engine::Object& t) const {
  // Above the roof by the near plane's reach and the margin: a camera
  // pulled all the way in still looks over the vehicle, never into it.
  const float above = CameraPullIn::nearPlaneRadius(object().get<engine::Camera>()) + CameraPullIn::kMargin;
  engine::Vec3 local{0, above, 0};
  if (const engine::BoxCollider* c = solidOf(t)) {
    const engine::Vec3 s = t.lossyScale();
    local = {c->center.x * s.x, (c->center.y + std::abs(c->size.y) * 0.5f) * s.y + above, c->center.z * s.z};
  }
  return t.position() + t.rotation() * local;
}

void targetfollow::fixedUpdate() {
  engine::Object& t = *target[game::selections::vehicle];
  engine::Object& self = object();
  const engine::Quat targetRot = t.rotation();
  const float k = std::clamp(smoothSpeed, 0.0f, 1.0f);

  engine::Vec3 desired = t.position() + targetRot * locationOffset;
  engine::Vec3 here = self.position();
  // Compared with placed_, not followed_, because a pulled-in camera rightly stands away from the
  // smoothed position.
  if (!following_ || (here - placed_).length() > kMovedElsewhere) followed_ = here;
  // With a share of 0.125 and 8 m to go, this step covers 1 m and the next 0.875 m.
  followed_ = followed_ + (desired - followed_) * k;
  placed_ = followed_;
  if (!insideTarget(t, locationOffset))
    placed_ = pullIn_.place(*self.world(), pivotOn(t), followed_,
                            CameraPullIn::nearPlaneRadius(self.get<engine::Camera>()),
                            static_cast<float>(engine::World::kFixedStep));
  self.setPosition(placed_);
  following_ = true;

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
