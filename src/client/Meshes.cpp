/*
 * Makes each shape's triangles on demand as vertex, colour and index lists. For the plain shapes,
 * build picks a generator that writes loose triangles through push, ten floats a corner; indexed
 * then merges equal corners and settles the winding. The generators therefore need correct normals
 * but may order corners either way. Other shapes go to vehicles::build, whose result is returned
 * as it is.
 */
#include "client/Meshes.h"

#include <array>
#include <cmath>
#include <map>

#include "client/VehicleModels.h"
#include "engine/core/Math.h"

namespace client::meshes {

namespace {

// A corner of a plain shape: all paint, white, so the instance's colour shows as it is.
void push(std::vector<float>& v, engine::Vec3 p, engine::Vec3 n) {
  v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, static_cast<float>(Surface::Paint)});
}

std::vector<float> boxMesh() {
  std::vector<float> v;
  const engine::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (auto n : normals) {
    // u must not be parallel to n, or the cross product would be zero and the face would have no
    // area. For n = (1, 0, 0), u is (0, 1, 0), t is (0, 0, 1) and q[0] is (0.5, -0.5, -0.5).
    engine::Vec3 u = std::fabs(n.y) > 0.5f ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0};
    engine::Vec3 t = engine::cross(n, u);
    engine::Vec3 c = n * 0.5f;
    engine::Vec3 q[4] = {c - u * 0.5f - t * 0.5f, c + u * 0.5f - t * 0.5f, c + u * 0.5f + t * 0.5f, c - u * 0.5f + t * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) push(v, q[i], n);
  }
  return v;
}

// Axis along Y, radius 0.5, height 1, centred.
std::vector<float> cylinderMesh(int segments, bool alongX) {
  std::vector<float> v;
  auto put = [&](engine::Vec3 p, engine::Vec3 n) {
    if (alongX) {
      // A quarter turn about Z, not a mirroring: the end at +Y goes to +X.
      p = {p.y, -p.x, p.z};
      n = {n.y, -n.x, n.z};
    }
    push(v, p, n);
  };
  for (int i = 0; i < segments; ++i) {
    // a1 is worked out like the next segment's a0, so neighbours get equal floats and indexed can
    // share their corners.
    float a0 = 6.2831853f * i / segments, a1 = 6.2831853f * (i + 1) / segments;
    engine::Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    engine::Vec3 b0 = d0 * 0.5f + engine::Vec3{0, -0.5f, 0}, b1 = d1 * 0.5f + engine::Vec3{0, -0.5f, 0};
    engine::Vec3 t0 = d0 * 0.5f + engine::Vec3{0, 0.5f, 0}, t1 = d1 * 0.5f + engine::Vec3{0, 0.5f, 0};
    // The sides use radial normals and the caps flat ones, so rim corners stay separate in indexed
    // and the edge looks sharp.
    put(b0, d0); put(b1, d1); put(t1, d1);
    put(b0, d0); put(t1, d1); put(t0, d0);
    put({0, 0.5f, 0}, {0, 1, 0}); put(t0, {0, 1, 0}); put(t1, {0, 1, 0});
    put({0, -0.5f, 0}, {0, -1, 0}); put(b1, {0, -1, 0}); put(b0, {0, -1, 0});
  }
  return v;
}

std::vector<float> sphereMesh(int rings, int segments) {
  std::vector<float> v;
  auto at = [&](int r, int s) {
    float th = 3.14159265f * r / rings, ph = 6.2831853f * s / segments;
    return engine::Vec3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      engine::Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // On the unit sphere a point is its own normal. At the poles two corners of the quad meet,
      // and indexed drops the flattened triangle.
      for (auto p : {a, b, c, a, c, d}) push(v, p * 0.5f, p);
    }
  return v;
}

std::vector<float> planeMesh() {
  std::vector<float> v;
  engine::Vec3 q[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
  for (int i : {0, 1, 2, 0, 2, 3}) push(v, q[i], {0, 1, 0});
  return v;
}

}  // namespace

// Shares the corners that triangles have in common (same place, normal and
// colour). Triangles with no area are left out, and every triangle is turned to wind
// counter-clockwise seen from outside (where its normals point), so that the
// faces turned away from the camera can be skipped.
MeshData indexed(const FlatMesh& flat) {
  MeshData m;
  std::map<std::array<float, kFlatFloats>, uint32_t> seen;
  auto corner = [&](size_t at) {
    std::array<float, kFlatFloats> key;
    std::copy(flat.begin() + long(at), flat.begin() + long(at) + kFlatFloats, key.begin());
    // All ten floats must match exactly, the surface kind included. A known key keeps the number
    // it was first given.
    auto [it, fresh] = seen.emplace(key, uint32_t(m.vertices.size() / 6));
    if (fresh) {
      m.vertices.insert(m.vertices.end(), key.begin(), key.begin() + 6);
      m.colors.insert(m.colors.end(), key.begin() + 6, key.end());
    }
    return it->second;
  };
  auto point = [&](size_t at) { return engine::Vec3{flat[at], flat[at + 1], flat[at + 2]}; };
  auto normal = [&](size_t at) { return engine::Vec3{flat[at + 3], flat[at + 4], flat[at + 5]}; };
  constexpr size_t kCorner = kFlatFloats, kTriangle = 3 * kFlatFloats;
  for (size_t i = 0; i + kTriangle <= flat.size(); i += kTriangle) {
    engine::Vec3 face = engine::cross(point(i + kCorner) - point(i), point(i + 2 * kCorner) - point(i));
    // Skipped before corner is called, so a dropped triangle leaves no unused vertices behind.
    if (face.length() < 1e-7f) continue;
    // In planeMesh's first triangle the face is (0, -1, 0) while the normals point up, so b and c
    // are swapped.
    bool inward = engine::dot(face, normal(i) + normal(i + kCorner) + normal(i + 2 * kCorner)) < 0;
    uint32_t a = corner(i), b = corner(i + kCorner), c = corner(i + 2 * kCorner);
    if (inward) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  return m;
}

MeshData build(Shape shape, bool coarse) {
  std::vector<float> flat;
  switch (shape) {
    case Shape::Box: flat = boxMesh(); break;
    case Shape::Cylinder: flat = cylinderMesh(coarse ? 8 : 16, false); break;
    case Shape::Sphere: flat = coarse ? sphereMesh(5, 8) : sphereMesh(8, 14); break;
    case Shape::Plane: flat = planeMesh(); break;
    case Shape::Wheel: flat = cylinderMesh(coarse ? 8 : 14, true); break;
    // Count gives an empty mesh.
    case Shape::Count: break;
    default: return vehicles::build(shape, coarse);
  }
  return indexed(flat);
}

}  // namespace client::meshes
