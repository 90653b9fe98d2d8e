#pragma once
// The vehicles' models, built from code at start: the garage's three buses
// (a city bus, a double-decker and a coach), the leaf of a bus door, three
// traffic cars and the wheels under them. Each body is one mesh in its
// livery: bevelled edges, framed windscreen and side windows, a dark
// doorway, mirrors, the housing of the destination display, headlights,
// brake lamps and indicator lamps (corners the shader lights from the
// instance's lamps). The paint is the instance's colour, so a scene gives a
// bus or a car its own. Far away they come with fewer parts.
//
// A body mesh fills the unit box of its Layout's size; the wheels are not
// part of it: the scene draw places them at the layout's spots, rolled and
// steered as the vehicle drives. No OpenGL here.
#include <vector>

#include "client/Meshes.h"
#include "client/SceneDraw.h"
#include "engine/core/Math.h"

namespace client::vehicles {

struct WheelSpot {
  engine::Vec3 at;  // the wheel's middle, metres from the body's origin on the ground
  bool steers = false;
};

struct Layout {
  engine::Vec3 size;    // metres: the body mesh's box (the scene's mesh size)
  float bottom = 0;     // metres above the ground where that box starts
  Shape wheel = Shape::BusWheel;
  float wheelRadius = 0.5f, wheelWidth = 0.3f;  // metres
  std::vector<WheelSpot> wheels;
};

// The layout of a vehicle body, or null for any other shape.
const Layout* layoutOf(Shape body);

meshes::MeshData build(Shape shape, bool coarse);

}  // namespace client::vehicles
