// A level signal shown to traffic: its traffic lights are red exactly while
// the signal's bool is, and a car stops at the red and goes on green.
#include <gtest/gtest.h>

#include "components/SignalTrafficLights.h"
#include "engine/anim/Animator.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/CarMover.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::runSeconds;
using testing_support::SceneWorld;

namespace {

// Both lights have "cycle" off, so a red seen here has to come through the link from the drum's
// bool. The car starts at z 20 in the lane x = 2 and its path runs on to z 400, so it meets north
// after 60 m with plenty of road beyond.
const char* kScene = R"({"objects": [
  {"id": "drum", "components": [{"type": "Animator", "parameters": ["signalon"]}]},
  {"id": "north", "pos": [2, 0, 80], "components": [{"type": "TrafficLight", "cycle": false, "width": 3}]},
  {"id": "south", "pos": [-2, 0, 100], "rot": [0, 180, 0], "components": [{"type": "TrafficLight", "cycle": false}]},
  {"id": "link", "components": [{"type": "SignalTrafficLights", "signal": "drum", "lights": ["north", "south"]}]},
  {"id": "car", "tag": "Car", "pos": [2, 0, 20], "components": [
    {"type": "Body", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 1.5, 4.2], "center": [0, 0.75, 0]},
    {"type": "CarMover"}, {"type": "TrafficCar", "points": [[2, 0, 0], [2, 0, 400]], "loop": false}]}
]})";

TEST(SignalTrafficLights, LightsFollowTheSignalsBoolAndACarStopsAtTheRed) {
  SceneWorld sw{{"A"}};
  sw.scene("A", kScene);
  World& w = sw.start("A");
  w.frame();
  Animator& drum = w.findById("drum")->need<Animator>();
  TrafficLight& north = w.findById("north")->need<TrafficLight>();
  TrafficLight& south = w.findById("south")->need<TrafficLight>();
  EXPECT_FALSE(north.isRed());
  EXPECT_FALSE(south.isRed());
  drum.setBool("signalon", true);
  // The lights are read only after a frame has run, which gives the link its chance to pass the
  // new bool on.
  w.frame();
  EXPECT_TRUE(north.isRed());
  EXPECT_TRUE(south.isRed());
  // The car drives up to the line and waits there.
  Object& car = *w.findById("car");
  runSeconds(w, 25);
  EXPECT_STREQ(car.need<TrafficCar>().waitingFor(), "light");
  EXPECT_NEAR(car.need<CarMover>().speed(), 0.0f, 0.05f);
  // The stop has to fall between z 74 and z 78, which is 2 to 6 m short of north.
  EXPECT_LT(car.position().z, 80.0f - 2.0f);
  EXPECT_GT(car.position().z, 80.0f - 6.0f);
  drum.setBool("signalon", false);
  w.frame();
  EXPECT_FALSE(north.isRed());
  runSeconds(w, 5);
  // From z 78 at most, the car has to cover more than 12 m in these 5 s, so it must have pulled
  // away on the green.
  EXPECT_GT(car.position().z, 90.0f);
  EXPECT_EQ(w.log().errorCount(), 0u) << w.lastError();
}

}  // namespace
