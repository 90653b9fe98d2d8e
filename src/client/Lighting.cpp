#include "client/Lighting.h"

#include <algorithm>
#include <cmath>

namespace client {

using engine::Vec3;

namespace {

// Midday: a high sun from the south-east over a clear blue sky.
constexpr Vec3 kDaySun{0.45f, 0.8f, 0.35f};
constexpr Vec3 kDaySunColour{1.0f, 0.96f, 0.88f};
constexpr Vec3 kDaySky{0.52f, 0.6f, 0.72f};
constexpr Vec3 kDayGround{0.32f, 0.3f, 0.26f};
constexpr Vec3 kDayHorizon{0.72f, 0.82f, 0.92f};
constexpr Vec3 kDayZenith{0.3f, 0.52f, 0.85f};
constexpr Vec3 kDayGlow{1.0f, 0.97f, 0.85f};

// Dusk: the sun low in the west, orange, under a sky going violet-blue;
// the street is in the evening's shade, the sky's light cool.
constexpr Vec3 kDuskSun{-0.75f, 0.16f, 0.3f};
constexpr Vec3 kDuskSunColour{0.95f, 0.55f, 0.3f};
constexpr Vec3 kDuskSky{0.26f, 0.27f, 0.42f};
constexpr Vec3 kDuskGround{0.16f, 0.13f, 0.13f};
constexpr Vec3 kDuskHorizon{0.93f, 0.56f, 0.38f};
constexpr Vec3 kDuskZenith{0.12f, 0.15f, 0.36f};
constexpr Vec3 kDuskGlow{1.0f, 0.72f, 0.42f};

// At dusk most windows have someone home.
constexpr float kDuskWindowsLit = 0.45f;

}  // namespace

Lighting lightingFor(float dusk) {
  const float t = std::clamp(dusk, 0.0f, 1.0f);
  Lighting l;
  l.sunDirection = engine::lerp(kDaySun.normalized(), kDuskSun.normalized(), t).normalized();
  l.sun = engine::lerp(kDaySunColour, kDuskSunColour, t);
  l.sky = engine::lerp(kDaySky, kDuskSky, t);
  l.ground = engine::lerp(kDayGround, kDuskGround, t);
  l.horizon = engine::lerp(kDayHorizon, kDuskHorizon, t);
  l.zenith = engine::lerp(kDayZenith, kDuskZenith, t);
  l.sunGlow = engine::lerp(kDayGlow, kDuskGlow, t);
  // Windows light up as the day goes, not at noon.
  l.windowsLit = kDuskWindowsLit * std::clamp((t - 0.3f) / 0.7f, 0.0f, 1.0f);
  return l;
}

}  // namespace client
