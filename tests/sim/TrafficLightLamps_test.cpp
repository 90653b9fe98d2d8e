// A traffic light's lamps show its state: on a light that cycles, green,
// then amber for the end of the green (still green for the traffic), then
// red; a light the game holds shows red or green as it is set. Exactly one
// lamp is lit at any moment, in game time, through whole cycles.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/traffic/TrafficLight.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

const char* kScene = R"({"objects": [
  {"id": "cycling", "components": [{"type": "TrafficLight", "greenSeconds": 10, "redSeconds": 8, "offset": 2,
    "amberSeconds": 3, "redLamp": "cRed", "amberLamp": "cAmber", "greenLamp": "cGreen"}],
   "children": [{"id": "cRed"}, {"id": "cAmber"}, {"id": "cGreen"}]},
  {"id": "held", "components": [{"type": "TrafficLight", "cycle": false, "amberSeconds": 3,
    "redLamp": "hRed", "amberLamp": "hAmber", "greenLamp": "hGreen"}],
   "children": [{"id": "hRed"}, {"id": "hAmber"}, {"id": "hGreen"}]}
]})";

enum class Lit { Red, Amber, Green };

Lit litOf(World& w, const char* prefix) {
  auto on = [&](const char* colour) { return w.findById(std::string(prefix) + colour)->activeSelf(); };
  const int lit = int(on("Red")) + int(on("Amber")) + int(on("Green"));
  EXPECT_EQ(lit, 1) << prefix << ": exactly one lamp lit";
  return on("Red") ? Lit::Red : on("Amber") ? Lit::Amber : Lit::Green;
}

TEST(TrafficLightLamps, FollowTheLightThroughItsCycleAndAsTheGameSetsIt) {
  SceneWorld sw{{"A"}};
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  TrafficLight& cycling = w.findById("cycling")->need<TrafficLight>();
  // Two seconds into a cycle of 10 s green (its last 3 amber) and 8 s red,
  // so each state is seen at its start, its middle and its end, twice over.
  int frames[3] = {};
  const int steps = int(2 * 18 * 60);
  for (int i = 0; i < steps; ++i) {
    const double phase = std::fmod(2.0 + w.time(), 18.0);
    const Lit want = phase < 7 ? Lit::Green : phase < 10 ? Lit::Amber : Lit::Red;
    // A frame either side of a change is the light's own rounding of time.
    const bool edge = std::fabs(phase - 7) < 0.05 || std::fabs(phase - 10) < 0.05 || phase < 0.05 || phase > 17.95;
    if (!edge) {
      EXPECT_EQ(litOf(w, "c"), want) << "at " << phase << " s into the cycle";
      EXPECT_EQ(cycling.isRed(), want == Lit::Red) << "amber is green to the traffic";
      EXPECT_EQ(cycling.isAmber(), want == Lit::Amber);
      ++frames[int(want)];
    }
    w.frame();
  }
  for (int f : frames) EXPECT_GT(f, 60 * 2);

  TrafficLight& held = w.findById("held")->need<TrafficLight>();
  EXPECT_EQ(litOf(w, "h"), Lit::Green);
  held.SetRed();
  EXPECT_EQ(litOf(w, "h"), Lit::Red);
  // Held, it never turns amber by itself, however long it waits.
  held.SetGreen();
  for (int i = 0; i < 60 * 20; ++i) w.frame();
  EXPECT_EQ(litOf(w, "h"), Lit::Green);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
}

}  // namespace
