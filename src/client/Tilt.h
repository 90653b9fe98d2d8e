#pragma once
// Steering from the phone's motion sensor: the phone held sideways is turned
// like a steering wheel, in the plane of its screen. The browser reports the
// phone's orientation as W3C device-orientation angles (beta about the
// phone's short axis, gamma about its long axis, in degrees, both measured in
// the phone's upright portrait frame) and the screen's orientation angle
// (0 portrait, 90 landscape-primary, 180, 270 landscape-secondary; -90 is
// taken as 270). Which edge of the phone is "right" on screen depends on
// that angle: landscape-primary and landscape-secondary steer with opposite
// signs of the same tilt.

namespace client {

// The turn that gives full lock: about what a player turns a small wheel.
inline constexpr double kTiltFullLockDegrees = 30;

// The turn of the phone, -1 (full left) to 1 (full right), 0 held level.
// Read from where gravity points across the screen, so it is the same turn
// whether the phone is held upright or leaning back; as the phone nears
// lying flat (where gravity no longer crosses the screen) the reading is
// damped instead of left to jump. Angles that are not numbers give 0.
float tiltFromOrientation(double beta, double gamma, double screenAngle);

}  // namespace client
