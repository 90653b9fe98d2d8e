#pragma once
// Vectors and rotations. Y is up, right-handed, metres; Euler angles are
// degrees (pitch about X, yaw about Y, roll about Z) composed as roll, then
// pitch, then yaw.
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 normalized() const { float l = length(); return l > 1e-9f ? *this / l : Vec3{}; }
};

inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static Quat angleAxis(float degrees, Vec3 axis) {
    // Unit axes (the usual case) skip the square root.
    float l2 = dot(axis, axis);
    Vec3 a = std::abs(l2 - 1.0f) < 1e-6f ? axis : axis.normalized();
    float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // Roll about Z first, then pitch about X, then yaw about Y.
  static Quat euler(Vec3 deg) {
    return angleAxis(deg.y, {0, 1, 0}) * angleAxis(deg.x, {1, 0, 0}) * angleAxis(deg.z, {0, 0, 1});
  }
  static Quat euler(float px, float yy, float rz) { return euler(Vec3{px, yy, rz}); }

  constexpr Quat operator*(Quat b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    float l2 = x * x + y * y + z * z + w * w;
    if (l2 == 1.0f) return *this;
    float l = std::sqrt(l2);
    return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
  }
  constexpr bool operator==(const Quat&) const = default;

  // Euler angles in degrees, each in [0, 360), the inverse of euler().
  Vec3 eulerAngles() const;
};

inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Normalised linear interpolation along the shorter arc; t clamped to 0..1.
Quat nlerp(Quat a, Quat b, float t);
// Spherical interpolation along the shorter arc; t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);

}  // namespace engine
