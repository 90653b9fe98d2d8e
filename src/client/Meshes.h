#pragma once
// The shapes a mesh renderer can show, as indexed triangles of unit size
// (centred, 1 across): position and normal per corner. Every triangle winds
// counter-clockwise seen from outside, the side its normals point to, so
// that faces turned away from the camera can be skipped; round shapes come
// in full detail and with fewer faces for things small on screen. No OpenGL here.
#include <cstdint>
#include <vector>

#include "client/SceneDraw.h"

namespace client::meshes {

struct MeshData {
  std::vector<float> vertices;   // x y z nx ny nz per corner
  std::vector<uint32_t> indices;  // three per triangle
};

MeshData build(Shape shape, bool coarse);

}  // namespace client::meshes
