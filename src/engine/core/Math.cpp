#include "engine/core/Math.h"

namespace engine {

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
  // Inverse of yaw * pitch * roll (rotation matrix R = Ry Rx Rz).
  Quat q = normalized();
  float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
  sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
  float pitch, yaw, roll;
  if (std::fabs(sinPitch) > 0.9999f) {
    // Gimbal lock: put everything in yaw.
    pitch = std::copysign(kPi / 2, sinPitch);
    yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    roll = 0;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
              a.w + (b.w - a.w) * t}
      .normalized();
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  if (d > 0.9995f) return nlerp(a, b, t);
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

}  // namespace engine
