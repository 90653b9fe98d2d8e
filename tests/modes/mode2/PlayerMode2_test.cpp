// The Mode 2 bus's trigger sequences on the game's own scene: the passenger
// pickup, the finish, checkpoints, traffic cars and the order of the tests.
#include <cmath>

#include "sim/traffic/TrafficCar.h"
#include "sim/traffic/TrafficLane.h"
#include "sim/vehicle/CarMover.h"
#include "modes/mode2/Mode2Fixture.h"

using namespace mode2_test;
using engine::Object;

namespace {

// A step that comes at `t` seconds after the contact: false one frame
// before, true from then on.
struct Step {
  double t;
  const char* what;
  std::function<bool()> done;
};

}  // namespace

class PlayerMode2Test : public Mode2Test {
 public:
  void expectSteps(const std::vector<Step>& steps) {
    for (auto& s : steps) {
      SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(s.t) + " s");
      runTo(s.t - kFrame);
      EXPECT_FALSE(s.done()) << "too early";
      runTo(s.t);
      EXPECT_TRUE(s.done()) << "not yet";
    }
  }
};

TEST_F(PlayerMode2Test, PickupHoldsTheBus16SecondsAndEndsAt21) {
  launch(3, 1);
  Object& stop = tagged("pas_UP");
  const int level = 3;
  auto& g = gp();
  Object& overlay = *g.Before_Loading;
  Object& bus = this->bus();
  touch(stop);
  // Step 1, on entry.
  EXPECT_FALSE(stop.child(0).activeSelf());
  EXPECT_FALSE(stop.need<engine::BoxCollider>().enabled());
  EXPECT_FALSE(data(1).activeSelf());
  EXPECT_EQ(drag(), 12.0f);
  EXPECT_TRUE(g.Trigger_Point2[level]->activeSelf());
  EXPECT_TRUE(near(bus.position(), g.PosPlayerPassUP[level]->position()));
  EXPECT_TRUE(near(bus.forward(), g.PosPlayerPassUP[level]->forward()));
  expectSteps({
      {1, "door opens, passengers board under their own camera",
       [&] {
         return door().getBool("open") && bus.child(4).activeSelf() && bus.child(4).child(level).activeSelf() &&
                !levelCamera().enabled() && !g.PassergerIDel[level]->activeSelf();
       }},
      {7, "level camera back", [&] { return levelCamera().enabled(); }},
      {8, "overlay, top banner hidden", [&] { return overlay.activeSelf() && count("hide_banner_top") == 1; }},
      {9.5, "interstitial", [&] { return count("interstitial") == 1; }},
      {10, "passengers-on-board panel", [&] { return !overlay.activeSelf() && panel(2).activeSelf(); }},
      {16, "bus released, door closing",
       [&] {
         return drag() == 0.01f && !panel(2).activeSelf() && bus.child(3).activeSelf() && !bus.child(4).activeSelf() &&
                data(1).activeSelf() && !door().getBool("open") && door().getBool("doorclose");
       }},
      {21, "door animator off", [&] { return !door().enabled() && !door().getBool("doorclose"); }},
  });
  EXPECT_EQ(player().runningSequences(), 0);
  // The pickup hides the top banner and never shows it again.
  run(5);
  EXPECT_EQ(count("banner_top"), 0);
  EXPECT_EQ(errors(), "");
}

TEST_F(PlayerMode2Test, ResumeDuringThePickupReleasesTheBusFirst) {
  launch(3);
  touch(tagged("pas_UP"));
  runTo(3);
  call("Game_ResumeM2");
  runTo(5 - kFrame);
  EXPECT_EQ(drag(), 12.0f);
  runTo(5);
  EXPECT_EQ(drag(), 0.01f);
  runTo(16);
  EXPECT_EQ(drag(), 0.01f);
}

// The finish without a pickup first: the bus stops at its mark, the
// passengers get off, and the level completes 16.5 s after the contact.
TEST_F(PlayerMode2Test, FinishCompletesTheLevel16AndAHalfSecondsAfterEntry) {
  launch(3, 2);
  const int level = 3;
  auto& g = gp();
  Object& bus = this->bus();
  Object& finish = tagged("Finish");
  Object& overlay = *g.Before_Loading;
  // As the pickup's boarding view would leave them.
  levelCamera().setEnabled(false);
  door().setEnabled(false);
  bus.child(3).setActive(true);
  touch(finish);
  EXPECT_FALSE(data(1).activeSelf());
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(drag(), 12.0f);
  EXPECT_FALSE(finish.need<engine::BoxCollider>().enabled());
  EXPECT_FALSE(finish.child(0).activeSelf());
  EXPECT_TRUE(door().getBool("open"));
  EXPECT_TRUE(door().enabled());
  EXPECT_TRUE(near(bus.position(), g.Pos_playerFinish[level]->position()));
  EXPECT_TRUE(near(bus.forward(), g.Pos_playerFinish[level]->forward()));
  expectSteps({
      {1, "passengers get off",
       [&] {
         return bus.child(1).activeSelf() && bus.child(1).child(level).activeSelf() && bus.child(0).activeSelf() &&
                !bus.child(3).activeSelf();
       }},
      {11, "celebration", [&] { return data(0).activeSelf(); }},
      {14, "overlay, top banner hidden", [&] { return overlay.activeSelf() && count("hide_banner_top") == 1; }},
      {15.5, "level camera, banner and interstitial",
       [&] {
         return !overlay.activeSelf() && levelCamera().enabled() && count("banner_top") == 1 &&
                count("interstitial") == 1;
       }},
      {16.5, "level complete",
       [&] { return panel(0).activeSelf() && w->store().getInt("UnlockLevelM23") == 1; }},
  });
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(drag(), 12.0f);
  EXPECT_EQ(w->timeScale(), 1.0f);
  EXPECT_EQ(errors(), "");
}

TEST_F(PlayerMode2Test, CheckpointSoundFollowsAllSounds) {
  struct Case {
    int allSounds;  // 0: absent
    bool enabledBefore, enabledAfter;
  };
  for (Case c : {Case{3, false, true}, Case{4, true, false}, Case{0, false, false}, Case{0, true, true},
                 Case{7, false, false}}) {
    SCOPED_TRACE("All_Sounds " + std::to_string(c.allSounds) + (c.enabledBefore ? ", sound on" : ", sound off"));
    launch(0, 0, [&](engine::Store& s) { if (c.allSounds) s.setInt("All_Sounds", c.allSounds); });
    Object& chek = tagged("chek", 1);
    auto& sound = chek.child(1).need<engine::AudioSource>();
    sound.setEnabled(c.enabledBefore);
    touch(chek);
    EXPECT_EQ(sound.enabled(), c.enabledAfter);
    EXPECT_FALSE(chek.need<engine::BoxCollider>().enabled());
    EXPECT_TRUE(chek.child(1).activeSelf());
    EXPECT_FALSE(chek.child(0).activeSelf());
    EXPECT_EQ(sound.isPlaying(), c.enabledAfter);  // the chime plays as the mark shows
    EXPECT_EQ(player().runningSequences(), 0);
  }
}

// A traffic car is kinematic exactly while it touches the bus, also in the
// middle of the pickup.
TEST_F(PlayerMode2Test, TrafficCarIsKinematicWhileItTouchesTheBus) {
  launch(0, 0, [](engine::Store& s) { s.setInt("Traffic_OK", 6); });
  Object& car = tagged("Car");
  auto& body = car.need<engine::Body>();
  touch(tagged("pas_UP"));
  runTo(2);
  ASSERT_EQ(w->physics().touch(*w, car, bus()), "");
  EXPECT_TRUE(body.kinematic);
  run(1);
  EXPECT_TRUE(body.kinematic);
  ASSERT_EQ(w->physics().leave(*w, car, bus()), "");
  EXPECT_FALSE(body.kinematic);
}

// On the road: a car of the level's traffic coming up to the bus parked
// across the road (its middle past the centre line, outside what the car
// watches of its lane) stops short of it instead of running into it. The bus
// then backs onto it, as a player reversing might: the car is held where
// they meet until the bus is moved away, and then drives on.
TEST_F(PlayerMode2Test, MovingTrafficIsHeldFromMeetingTheBusUntilTheyPart) {
  launch(2, 0, [](engine::Store& s) { s.setInt("Traffic_OK", 6); });
  Object& traffic = *gp().Traffic[2];
  auto& lane = traffic.child(0).need<engine::TrafficCar>().lane->need<engine::TrafficLane>();
  // The oncoming lane's straight runs from point 6 to point 7 of the loop.
  engine::Vec3 a = lane.points[6], b = lane.points[7];
  ASSERT_GT((b - a).length(), 100.0f);
  // Across the road from the car's left.
  engine::Vec3 along = (b - a).normalized(), aside{-along.z, 0, along.x};
  bus().setPosition((a + b) * 0.5f + aside * 3.5f);
  bus().setEulerAngles({0, std::atan2(aside.x, aside.z) * engine::kRadToDeg, 0});
  Object* waiting = nullptr;
  bool ranIn = false;
  std::vector<bool> drove(size_t(traffic.childCount()), false);
  for (int f = 0; f < 60 * 30 && !waiting; ++f) {
    frame();
    for (int k = 0; k < traffic.childCount() && !waiting; ++k) {
      Object& c = traffic.child(k);
      ranIn = ranIn || c.need<engine::Body>().kinematic;
      const float v = std::abs(c.need<engine::CarMover>().speed());
      engine::Vec3 d = c.position() - bus().position();
      if (drove[size_t(k)] && (engine::Vec3{d.x, 0, d.z}).length() < 12 && v < 0.05f) waiting = &c;
      drove[size_t(k)] = drove[size_t(k)] || v > 2;
    }
  }
  EXPECT_FALSE(ranIn) << "a car ran into the bus";
  ASSERT_NE(waiting, nullptr) << "no car came up to the bus";
  EXPECT_STREQ(waiting->need<engine::TrafficCar>().waitingFor(), "car");
  // The bus backs onto it, a few centimetres a frame.
  const engine::Vec3 towards = waiting->forward() * -1.0f;
  Object* held = nullptr;
  for (int f = 0; f < 60 && !held; ++f) {
    bus().setPosition(bus().position() + towards * 0.05f);
    frame();
    if (waiting->need<engine::Body>().kinematic) held = waiting;
  }
  ASSERT_NE(held, nullptr) << "the bus never met the car";
  EXPECT_TRUE(w->physics().inContact(bus(), *held));
  const engine::Vec3 where = held->position();
  run(2);
  EXPECT_TRUE(held->need<engine::Body>().kinematic);
  EXPECT_LT((held->position() - where).length(), 0.05f);
  bus().setPosition(gp().PosStartM2[2]->position());
  run(0.1);
  EXPECT_FALSE(held->need<engine::Body>().kinematic);
  run(3);
  EXPECT_GT((held->position() - where).length(), 5.0f) << "it did not drive on";
  EXPECT_EQ(errors(), "");
}

// The four tests run in order on the same collider: after the finish has
// run to its end, the collider's tag is tested for the stop once more.
TEST_F(PlayerMode2Test, EntryTestsTheStopAfterTheFinishHasRun) {
  launch(3);
  Object& finish = tagged("Finish");
  Object& point = *gp().Trigger_Point2[3];
  touch(finish);
  EXPECT_EQ(player().runningSequences(), 1);
  finish.setTag("pas_UP");
  runTo(16.5 - kFrame);
  EXPECT_FALSE(point.activeSelf());
  runTo(16.5);
  EXPECT_TRUE(panel(0).activeSelf());
  EXPECT_TRUE(point.activeSelf());  // the pickup's first step, with the same collider
  // Anything else ends its test run at once.
  Object* building = nullptr;
  w->forEachObject([&](Object& o) {
    if (!building && o.activeInHierarchy() && o.name().rfind("Building", 0) == 0) building = &o;
  });
  ASSERT_TRUE(building);
  const int before = player().runningSequences();
  ASSERT_EQ(w->physics().touch(*w, *building, bus()), "");
  EXPECT_EQ(player().runningSequences(), before);
}
