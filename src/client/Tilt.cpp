#include "client/Tilt.h"

#include <algorithm>
#include <cmath>

namespace client {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;
// Gravity's share along the screen's up direction below which the phone
// counts as nearly flat (it then leans back more than 60 degrees).
constexpr double kFlatShare = 0.5;
}  // namespace

float tiltFromOrientation(double beta, double gamma, double screenAngle) {
  if (!std::isfinite(beta) || !std::isfinite(gamma) || !std::isfinite(screenAngle)) return 0;
  const double b = beta * kRad, g = gamma * kRad, a = screenAngle * kRad;
  // The world's up direction in the phone's frame (x right and y up in
  // portrait, z out of the screen), from the Z-X'-Y'' angles.
  const double upX = -std::sin(g) * std::cos(b), upY = std::sin(b);
  // The screen's own right and up directions in the phone's frame.
  const double rightX = std::cos(a), rightY = -std::sin(a);
  const double screenUpX = std::sin(a), screenUpY = std::cos(a);
  // Turning right lowers the screen's right edge, so that up, as the screen
  // sees it, moves towards the screen's left edge.
  const double across = -(upX * rightX + upY * rightY);
  const double along = upX * screenUpX + upY * screenUpY;
  const double turn = std::atan2(across, std::max(along, kFlatShare)) / kRad;
  return static_cast<float>(std::clamp(turn / kTiltFullLockDegrees, -1.0, 1.0));
}

}  // namespace client
