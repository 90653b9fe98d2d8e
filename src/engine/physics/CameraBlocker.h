#pragma once
// A box that only cameras are kept out of: a canopy over the road, a tree's
// crown, the parts of a building that stand over the street. Nothing
// collides with it and it makes no contacts; the camera's casts
// (StaticCasts, CastFor::Camera) stop at it as at a wall.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class CameraBlocker : public Component {
 public:
  Vec3 center{};        // in its object's space
  Vec3 size{1, 1, 1};

  // In the world's casts while enabled and active.
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(ClassBuilder<CameraBlocker>& b);
};

}  // namespace engine
