// Passengers at the stops and finishes of Mode 1 and Mode 2, on the game's
// own scenes in game time: each walks to the bus's door and in (or out of
// it and away), through the doorway rather than the bus's side, while the
// door is open and within the wait the level's sequence gives them, their
// legs swinging as they go, in the picture the stop's or the finish's view
// shows, the bus with them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "components/WalkCycle.h"
#include "components/WalkPath.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "modes/mode1/Mode1World.h"
#include "modes/mode2/Mode2Fixture.h"

using engine::Object;
using engine::Vec3;
using mode1_test::Mode1World;

namespace {

// A bus's doorway, in the bus's own space: on its right side, between two
// distances along it.
struct Doorway {
  float side;        // the side's x
  float rear, front;  // its ends' z
};

// What became of one passenger: where and when they crossed the bus's side,
// and how far their legs swung.
struct Crossing {
  bool crossed = false;
  float z = 0;
  double t = 0;
  bool doorOpen = false;
  bool seen = false;     // in the picture of the camera that draws then
  bool busSeen = false;  // and the bus with them
  float widestStride = 0;
};

Vec3 inBus(const Object& bus, Vec3 p) { return bus.rotation().conjugate() * (p - bus.position()); }

// Whether `p` lies in the picture of the camera that draws now (a 16:9
// window, the camera looking along its forward).
bool inView(const engine::World& w, Vec3 p) {
  const engine::Camera* c = engine::Camera::current(w);
  if (!c) return false;
  const Object& o = c->object();
  const Vec3 d = o.rotation().conjugate() * (p - o.position());
  if (d.z <= c->nearClip) return false;
  const float tanV = std::tan(c->fieldOfView * 0.5f * engine::kDegToRad), tanH = tanV * 16.0f / 9.0f;
  return std::abs(d.y) < d.z * tanV && std::abs(d.x) < d.z * tanH;
}

// Runs `seconds` of game time frame by frame, watching each walker of
// `group` cross the doorway's side, inwards or outwards.
std::vector<Crossing> watch(engine::World& w, const Object& bus, const Object& group, const Doorway& d,
                            bool inwards, double seconds, const std::function<bool()>& doorOpen) {
  std::vector<Object*> walkers;
  for (int i = 0; i < group.childCount(); ++i)
    if (group.child(i).get<game::WalkPath>()) walkers.push_back(&group.child(i));
  std::vector<Crossing> out(walkers.size());
  std::vector<float> lastX(walkers.size());
  for (size_t k = 0; k < walkers.size(); ++k) lastX[k] = inBus(bus, walkers[k]->position()).x;
  const double ft = w.fixedFrameTime();
  for (double t = ft; t <= seconds + 1e-9; t += ft) {
    w.frame();
    for (size_t k = 0; k < walkers.size(); ++k) {
      const Vec3 p = inBus(bus, walkers[k]->position());
      const bool through = inwards ? (lastX[k] > d.side && p.x <= d.side) : (lastX[k] < d.side && p.x >= d.side);
      if (through && !out[k].crossed) {
        const Vec3 chest = walkers[k]->position() + Vec3{0, 1.2f, 0};
        out[k] = {true, p.z, t, doorOpen(), inView(w, chest), inView(w, bus.position()), out[k].widestStride};
      }
      lastX[k] = p.x;
      out[k].widestStride = std::max(out[k].widestStride, std::abs(walkers[k]->need<game::WalkCycle>().legAngle()));
    }
  }
  return out;
}

void expectThroughTheDoor(const std::vector<Crossing>& seen, const Doorway& d, double within) {
  ASSERT_FALSE(seen.empty()) << "no walkers";
  for (size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE("passenger " + std::to_string(k));
    const Crossing& c = seen[k];
    ASSERT_TRUE(c.crossed) << "never went through the bus's side";
    EXPECT_GE(c.z, d.rear);
    EXPECT_LE(c.z, d.front);
    EXPECT_LT(c.t, within);
    EXPECT_TRUE(c.doorOpen);
    // The stop's or the finish's view shows them at the door, and the bus.
    EXPECT_TRUE(c.seen);
    EXPECT_TRUE(c.busSeen);
    EXPECT_GT(c.widestStride, 10.0f) << "walked without moving their legs";
  }
}

// Mode 1's door: hinged at its front edge, 1.1 m long.
constexpr Doorway kMode1Door{1.25f, 3.4f, 4.5f};
// Mode 2's slides back from its place, 1.2 m long.
constexpr Doorway kMode2Door{1.25f, 3.3f, 4.5f};

}  // namespace

TEST(Passengers, Mode1BoardAtTheStopThroughTheDoorBeforeItClosesAndAlightAtTheFinish) {
  constexpr int kVehicle = 1;
  // The boarding sequence closes the door this long after the press; at the
  // finish the passengers show a second after the door opens and the
  // arrival notice comes up seven seconds after that.
  constexpr double kBoarding = 9, kFinishDoorOpening = 1, kAlighting = 7;
  Mode1World m(kVehicle, 0);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  auto& gp = m.gp();
  m.touch(m.bus(), m.volume("passengerStop"));
  ASSERT_EQ(engine::ui::click(m.w(), m.asset(1)), "");
  auto& door = gp.Door_Bus[kVehicle]->need<engine::Animator>();
  auto open = [&] { return door.getBool("open"); };
  const auto boarded = watch(m.w(), m.bus(), *gp.PassengerUp[kVehicle], kMode1Door, true, kBoarding - 0.05, open);
  expectThroughTheDoor(boarded, kMode1Door, kBoarding);
  m.run(4);  // released

  m.touch(m.bus(), m.volume("finish"));
  m.run(kFinishDoorOpening);
  Object& off = m.bus().child(game::GamePlayeBusss::kBusPassengersOff);
  ASSERT_TRUE(off.activeInHierarchy());
  const auto alighted = watch(m.w(), m.bus(), off, kMode1Door, false, kAlighting - 0.05, open);
  expectThroughTheDoor(alighted, kMode1Door, kAlighting);
  EXPECT_EQ(m.log().find("error"), std::string::npos);
}

class Mode2Passengers : public mode2_test::Mode2Test {};

TEST_F(Mode2Passengers, BoardAtThePickupThroughTheDoorAndAlightAtTheFinish) {
  // The pickup: the door opens a second after the bus stops and the
  // boarding view lasts six; at the finish the passengers show a second
  // after the door opens and have ten.
  constexpr double kPickupDoorOpening = 1, kBoarding = 6, kFinishDoorOpening = 1, kAlighting = 10;
  constexpr int kLevel = 3, kBusBoarding = 4, kBusAlighting = 1;
  launch(kLevel, 1);
  touch(tagged("pas_UP"));
  run(kPickupDoorOpening + 0.02);
  Object& on = bus().child(kBusBoarding).child(kLevel);
  ASSERT_TRUE(on.activeInHierarchy());
  auto open = [&] { return door().getBool("open"); };
  expectThroughTheDoor(watch(*w, bus(), on, kMode2Door, true, kBoarding - 0.05, open), kMode2Door, kBoarding);
  run(20);  // the ad break, the boarded panel, the door closing

  touch(tagged("Finish"));
  run(kFinishDoorOpening + 0.02);
  Object& off = bus().child(kBusAlighting).child(kLevel);
  ASSERT_TRUE(off.activeInHierarchy());
  expectThroughTheDoor(watch(*w, bus(), off, kMode2Door, false, kAlighting - 0.05, open), kMode2Door, kAlighting);
}
