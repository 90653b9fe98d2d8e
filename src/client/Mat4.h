#pragma once
// Column-major 4x4 matrices for the renderer (OpenGL's layout).
#include <cmath>
#include <utility>

#include "engine/core/Math.h"

namespace client {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  engine::Vec3 point(engine::Vec3 p) const {
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    engine::Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                   at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                   at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    return w != 0 && w != 1 ? r / w : r;
  }

  static Mat4 translate(engine::Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static Mat4 scale(engine::Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  static Mat4 rotate(engine::Quat q) {
    q = q.normalized();
    Mat4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - z * w);
    r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w);
    r.at(2, 1) = 2 * (y * z + x * w);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
  }
  // Vertical field of view in degrees; OpenGL clip space.
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    float f = 1.0f / std::tan(fovYDeg * engine::kDegToRad * 0.5f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
  }
  // The inverse, by Gauss-Jordan elimination with the largest pivot of each
  // column (a matrix with no inverse gives a meaningless one, not a crash).
  Mat4 inverse() const {
    float a[4][8];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? at(r, c) : (c - 4 == r ? 1.0f : 0.0f);
    for (int c = 0; c < 4; ++c) {
      int p = c;
      for (int r = c + 1; r < 4; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[p][k]);
      float d = a[c][c];
      if (std::fabs(d) < 1e-12f) d = 1e-12f;
      for (int k = 0; k < 8; ++k) a[c][k] /= d;
      for (int r = 0; r < 4; ++r)
        if (r != c) {
          float f = a[r][c];
          for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Mat4 inv;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) inv.at(r, c) = a[r][c + 4];
    return inv;
  }
  // The view from a camera pose. The game's cameras look along their +Z
  // with +X to the right of the picture, so the camera's Z is flipped into
  // OpenGL's eye space (which looks down -Z).
  static Mat4 view(engine::Vec3 position, engine::Quat rotation) {
    Mat4 flip = scale({1, 1, -1});
    return flip * rotate(rotation.conjugate()) * translate(-position);
  }
};

}  // namespace client
