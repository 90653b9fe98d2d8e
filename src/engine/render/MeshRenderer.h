#pragma once
// What an object looks like in the 3D view: a simple shape with a colour.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::string shape = "box";  // box, cylinder, sphere, plane, wheel
  Vec3 size{1, 1, 1};
  Vec3 offset{};
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  bool emissive = false;  // drawn unlit (lights, effects, markings)

  static void bind(ClassBuilder<MeshRenderer>& b);
};

}  // namespace engine
