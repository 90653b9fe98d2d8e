#include "components/OrbitPullIn.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace game {

void OrbitPullIn::lateUpdate() {
  engine::Object& self = object();
  engine::Object* pivot = self.parent();
  if (!pivot) return;
  const engine::Vec3 local = self.localPosition();
  if (!placing_ || (local - placed_).length() > kMovedElsewhere) rest_ = local;
  const engine::Vec3 s = pivot->lossyScale();
  const engine::Vec3 wanted =
      pivot->position() + pivot->rotation() * engine::Vec3{rest_.x * s.x, rest_.y * s.y, rest_.z * s.z};
  // The orbit turns by frames, paused or not: it eases out by the frame's own time.
  pullIn_.place(*self.world(), pivot->position(), wanted, CameraPullIn::nearPlaneRadius(self.get<engine::Camera>()),
                self.world()->unscaledDeltaTime());
  // On the line to the parent's origin: the same share of the local offset.
  placed_ = rest_ * pullIn_.share();
  self.setLocalPosition(placed_);
  placing_ = true;
}

void OrbitPullIn::bind(engine::ClassBuilder<OrbitPullIn>&) {}
ENGINE_REGISTER(OrbitPullIn)

}  // namespace game
