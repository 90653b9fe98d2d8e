#pragma once
// The one light the 3D view is drawn in, from the scene's daylight (0 day,
// 1 dusk): where the sun stands and its colour, the light from the sky and
// from the ground, the sky's colours from the horizon up, the fog's, and how
// many windows are lit. Every shader of the view takes its light from here,
// so the sky, the fog and what stands under them always agree. No OpenGL here.
#include "engine/core/Math.h"

namespace client {

struct Lighting {
  engine::Vec3 sunDirection;  // towards the sun, unit length
  engine::Vec3 sun, sky, ground;  // light from the sun, from above, from below
  engine::Vec3 horizon, zenith;   // the sky's colours, which the fog takes from the horizon
  engine::Vec3 sunGlow;           // the sun's disc and the haze round it
  float windowsLit = 0;           // share of windows lit behind their glass
};

Lighting lightingFor(float dusk);

}  // namespace client
