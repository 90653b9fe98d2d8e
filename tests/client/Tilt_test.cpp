// Tilt steering from the browser's device-orientation readings: the phone
// turned like a steering wheel in the plane of its screen, in either
// landscape (and portrait), upright or leaning back.
#include "client/Tilt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

struct Reading {
  double beta, gamma;
};

// What a browser reports for a phone at `screenAngle`, its screen leaning
// back `lean` degrees from upright (negative: tipped forward past upright)
// and turned `turn` degrees to the right as a steering wheel turns. Worked
// out from where the world's up points in the phone's own frame (x right
// and y up in portrait, z out of the screen): up = (-sin g cos b, sin b,
// cos g cos b) for the reported beta b and gamma g (gamma within +-90).
Reading phone(double screenAngle, double lean, double turn) {
  const double a = screenAngle * kRad, l = lean * kRad, t = turn * kRad;
  const double upX = std::sin(a), upY = std::cos(a);        // the screen's up
  const double leftX = -std::cos(a), leftY = std::sin(a);   // the screen's left
  // Turned right, the world's up leans towards the screen's left edge.
  const double ux = std::cos(l) * (std::cos(t) * upX + std::sin(t) * leftX);
  const double uy = std::cos(l) * (std::cos(t) * upY + std::sin(t) * leftY);
  const double uz = std::sin(l);
  double b = std::asin(std::clamp(uy, -1.0, 1.0));
  if (uz < 0) b = (b >= 0 ? kRad * 180 - b : -kRad * 180 - b);  // screen facing down: beta beyond +-90
  const double g = std::asin(std::clamp(-ux / std::cos(b), -1.0, 1.0));
  return {b / kRad, g / kRad};
}

float steer(double screenAngle, double lean, double turn) {
  Reading r = phone(screenAngle, lean, turn);
  return client::tiltFromOrientation(r.beta, r.gamma, screenAngle);
}

TEST(TiltFromOrientation, ReadingsAsBrowsersReportThem) {
  struct Case {
    const char* what;
    double beta, gamma, screenAngle;
    float steer;
  };
  const Case cases[] = {
      {"portrait, upright and level", 90, 0, 0, 0},
      {"lying flat", 0, 0, 90, 0},
      // Landscape-primary: the phone's top on the left, so turning right
      // raises the top (beta grows).
      {"landscape-primary upright, turned right", 15, -90, 90, 0.5f},
      {"landscape-primary upright, turned left", -15, -90, 90, -0.5f},
      // Landscape-secondary: the top on the right; the same turn lowers it.
      {"landscape-secondary upright, turned right", -15, 90, 270, 0.5f},
      {"landscape-secondary as -90", -15, 90, -90, 0.5f},
      {"no angles", std::numeric_limits<double>::quiet_NaN(), 0, 90, 0},
      {"no screen angle", 15, -90, std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(client::tiltFromOrientation(c.beta, c.gamma, c.screenAngle), c.steer, 1e-4) << c.what;
}

TEST(TiltFromOrientation, ThirtyDegreesOfTurnIsFullLockHoweverThePhoneIsHeld) {
  struct Case {
    double lean, turn;
    float steer;
  };
  const Case cases[] = {
      {0, 0, 0},     {0, 30, 1},     {0, -30, -1},   {0, 10, 1.0f / 3},
      {45, 0, 0},    {45, 30, 1},    {45, -15, -0.5f}, {55, 15, 0.5f},
      {-10, 15, 0.5f},                 // tipped forward past upright
      {0, 50, 1},    {30, -80, -1},    // beyond full lock: held there
  };
  for (double angle : {0.0, 90.0, 270.0, 180.0})
    for (const Case& c : cases)
      EXPECT_NEAR(steer(angle, c.lean, c.turn), c.steer, 1e-4)
          << "screen " << angle << ", leaning " << c.lean << ", turned " << c.turn;
}

TEST(TiltFromOrientation, BothLandscapesSteerTheSameWayForTheSameTurn) {
  for (double turn : {-20.0, -5.0, 12.0, 25.0}) {
    Reading r = phone(90, 30, turn);
    EXPECT_NEAR(client::tiltFromOrientation(r.beta, r.gamma, 90), turn / 30, 1e-4);
    // The phone flipped end over end reports the opposite beta and gamma.
    EXPECT_NEAR(client::tiltFromOrientation(-r.beta, -r.gamma, 270), turn / 30, 1e-4);
  }
}

TEST(TiltFromOrientation, NearlyFlatTheTurnIsDampedNotJumpy) {
  // Leaning back 85 degrees gravity hardly crosses the screen: the reading
  // steers less than the turn, in the same direction, and stays smooth.
  float last = 0;
  for (double turn = 1; turn <= 30; turn += 1) {
    float s = steer(90, 85, turn);
    EXPECT_GT(s, last) << turn;
    EXPECT_LT(s, turn / 30) << turn;
    EXPECT_LT(s - last, 0.02f) << turn;
    last = s;
  }
}

}  // namespace
