#pragma once
// A camera: the enabled camera of highest priority on an active object draws.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  int32_t priority = 0;
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  // The camera that draws now, or null.
  static Camera* current(const World& w);

  static void bind(ClassBuilder<Camera>& b);
};

}  // namespace engine
