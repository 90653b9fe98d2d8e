#pragma once
// The shapes a mesh renderer can show, as indexed triangles of unit size
// (centred, 1 across): position and normal per corner. Every triangle winds
// counter-clockwise seen from outside, the side its normals point to, so
// that faces turned away from the camera can be skipped; round shapes come
// in full detail and with fewer faces for things small on screen. No OpenGL here.
//
// Every corner also carries a colour and what kind of surface it is: the
// plain shapes are all paint (the instance's colour), the vehicle models
// (VehicleModels.h) are painted in their livery with glass, rubber, chrome
// and lamps of their own colours.
#include <cstdint>
#include <vector>

#include "client/SceneDraw.h"

namespace client::meshes {

// What a corner's colour means. The numbers are the shader's (SceneRenderer).
enum class Surface {
  Paint = 0,           // the corner's colour times the instance's (a body's livery, a plain shape)
  Fixed = 1,           // the corner's own colour, lit by the sun (glass, tyres, trim)
  Lit = 2,             // always glowing (headlights, the sign's housing light)
  BrakeLamp = 3,       // glows while the vehicle brakes, dim red otherwise
  IndicatorLeft = 4,   // glows while the left indicator blinks on
  IndicatorRight = 5,  // glows while the right one does
};

struct MeshData {
  std::vector<float> vertices;   // x y z nx ny nz per corner
  std::vector<float> colors;     // r g b and the Surface per corner
  std::vector<uint32_t> indices;  // three per triangle
};

// Triangles as they are made: x y z nx ny nz r g b surface per corner, three
// corners a triangle, wound either way (the normals say which side is out).
using FlatMesh = std::vector<float>;
inline constexpr int kFlatFloats = 10;
// Shares the corners triangles have in common and winds every triangle
// outward; triangles with no area are left out.
MeshData indexed(const FlatMesh& flat);

MeshData build(Shape shape, bool coarse);

}  // namespace client::meshes
