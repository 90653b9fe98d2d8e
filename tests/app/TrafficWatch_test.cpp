// The soak's watch on the traffic: a car standing still for 30 s of game
// time, not for a red light, is told once a stand, with its name, where it
// stood and what it stood for; a car at a red light however long, or one
// that stood a while and drove on, is not.
#include <gtest/gtest.h>

#include "app/TrafficWatch.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/CarMover.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

Object& car(World& w, const std::string& name, Vec3 pos, std::initializer_list<Vec3> points) {
  Object& lane = w.createObject(name + "Lane");
  TrafficLane& l = lane.add<TrafficLane>();
  l.points = Array<Vec3>(points);
  l.loop = false;
  Object& o = w.createObject(name);
  o.setTag("Car");
  o.setPosition(pos);
  Body& b = o.add<Body>();
  b.mass = 1200;
  o.add<BoxCollider>().size = {1.8f, 1.5f, 4.4f};
  o.add<CarMover>();
  o.add<TrafficCar>().lane = ObjectRef(&lane);
  return o;
}

TEST(TrafficWatch, TellsACarStandingHalfAMinuteButNotOneWaitingForALight) {
  testing_support::SceneWorld sw{{"Empty"}};
  sw.scene("Empty", R"({"objects": []})");
  World& w = sw.start("Empty");
  // At the end of its lane from the start: it stands there for good.
  car(w, "Parked", {0, 0.8f, 0}, {{0, 0, -20}, {0, 0, 0}});
  // Before a light that stays red.
  Object& lightObj = w.createObject("Light");
  lightObj.setPosition({40, 0, 30});
  TrafficLight& light = lightObj.add<TrafficLight>();
  light.cycle = false;
  light.red = true;
  car(w, "AtTheLight", {40, 0.8f, 10}, {{40, 0, 0}, {40, 0, 400}});
  game::TrafficWatch watch(w);
  auto runFor = [&](double seconds) {
    for (long f = std::lround(seconds / w.fixedFrameTime()); f > 0; --f) {
      w.frame();
      watch.look();
    }
  };
  runFor(game::TrafficWatch::kDeadlock - 2);
  EXPECT_TRUE(watch.deadlocks().empty());
  runFor(5);
  ASSERT_EQ(watch.deadlocks().size(), 1u);
  const std::string& told = watch.deadlocks().front();
  EXPECT_NE(told.find("car 'Parked' of Empty stood 3"), std::string::npos) << told;
  EXPECT_NE(told.find("at (0.0, 0.0) waiting for 'end'"), std::string::npos) << told;
  // Told once a stand, however long it lasts.
  runFor(60);
  EXPECT_EQ(watch.deadlocks().size(), 1u);
  // The light's car has waited 97 s by now, and is not told.
  EXPECT_STREQ(w.findByName("AtTheLight")->get<TrafficCar>()->waitingFor(), "light");
}

}  // namespace
