#include "components/CameraPullIn.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/StaticCasts.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace game {

float CameraPullIn::nearPlaneRadius(const engine::Camera* camera) {
  const float fov = camera ? std::clamp(camera->fieldOfView, 5.0f, 170.0f) : kDefaultFieldOfView;
  const float near = camera ? std::max(0.01f, camera->nearClip) : kDefaultNear;
  // The near plane's corner: up by tan(fov / 2), across by the aspect times that.
  const float up = std::tan(fov * 0.5f * engine::kDegToRad);
  const float across = up * kWidestAspect;
  return near * std::sqrt(1.0f + up * up + across * across);
}

engine::Vec3 CameraPullIn::place(const engine::World& w, engine::Vec3 pivot, engine::Vec3 wanted, float radius,
                                 float dt) {
  const engine::Vec3 way = wanted - pivot;
  const float length = way.length();
  if (length < kSettled) return wanted;
  // The sphere swept is the near plane's reach and the margin: the camera
  // stops that far short of what it meets, whichever way it comes at it
  // (past a wall as well as towards it).
  float clear = 1;
  if (auto hit = w.casts().sphereCast(pivot, wanted, radius + kMargin, engine::CastFor::Camera))
    clear = hit->distance / length;
  if (clear <= share_ || (clear - share_) * length < kSettled)
    share_ = clear;
  else
    share_ += (clear - share_) * (1.0f - std::exp(-std::max(0.0f, dt) / kEaseOutSeconds));
  return pivot + way * share_;
}

}  // namespace game
