#pragma once
// What an object looks like in the 3D view: a simple shape with a colour.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  // box, cylinder, sphere, plane, wheel, facade (a box drawn as a building's
  // front), crossing (a box painted as a zebra crossing); or a vehicle model
  // the window builds: city_bus, double_decker, coach, bus_door, bus_wheel,
  // saloon, hatchback, van, car_wheel
  std::string shape = "box";
  Vec3 size{1, 1, 1};
  Vec3 offset{};
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  bool emissive = false;  // drawn unlit (lights, effects, markings)
  int32_t pattern = 0;    // which of its shape's looks (a facade's windows)

  static void bind(ClassBuilder<MeshRenderer>& b);
};

}  // namespace engine
