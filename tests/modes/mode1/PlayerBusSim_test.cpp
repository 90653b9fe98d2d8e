// The Mode 1 bus's trigger sequences on the headless world, timed from the
// contact on the fixed frame time: the passenger stop with boarding, the toll
// plaza and its approach, the finish, and traffic cars.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "modes/mode1/Mode1World.h"
#include "support/Completion.h"

using engine::Animator;
using engine::Camera;
using mode1_test::Mode1World;

namespace {

// One step of a timed sequence: play() steps the world to t, then calls step. The times count from
// the moment play() is called, so a test makes its first contact just before.
struct Mark {
  double t;  // seconds after the contact
  const char* what;
  std::function<void()> step;
};

// Runs the marks in time order on the fixed frame time.
void play(Mode1World& m, std::vector<Mark> marks) {
  // Tests append marks out of time order, so they are sorted here; the stable sort keeps marks of
  // equal time in the order they were written.
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.t < b.t; });
  const double ft = m.w().fixedFrameTime();
  long done = 0;
  for (auto& mk : marks) {
    // Each target is a whole frame count from the start, not from the previous mark, so rounding
    // never adds up. At 60 frames a second, 11.9 s is frame 714 and 12.1 s frame 726: the second
    // mark runs just the 12 frames between.
    long target = std::lround(mk.t / ft);
    for (; done < target; ++done) m.w().frame();
    SCOPED_TRACE(testing::Message() << mk.what << " at " << mk.t << " s");
    // An ASSERT failing inside a step leaves that step only; the later marks still run, and the
    // trace above tells which mark failed.
    mk.step();
  }
}

bool cameraOn(Mode1World& m) { return m.asset(8).need<Camera>().enabled(); }
float drag(Mode1World& m) { return m.bus().need<engine::Body>().drag; }
// Indexed by the process-wide vehicle choice that Mode1World's constructor sets, as bus() is, so
// the door belongs to the bus under test.
Animator& door(Mode1World& m) { return m.gp().Door_Bus[game::selections::vehicle]->need<Animator>(); }

}  // namespace

// ---------------------------------------------------------------- passenger stop

class PassengerStop : public ::testing::TestWithParam<double> {};

// Two clocks run here: the hold counts 12 s from the contact, while boarding counts 9 s and 11 s
// from the press. Neither waits for the other, which the choice of boardAt brings out.
TEST_P(PassengerStop, HoldsTheBusTwelveSecondsWhileBoardingTakesEleven) {
  const double boardAt = GetParam();  // < 0: nobody presses the boarding control
  Mode1World m(1, 0);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  auto& gp = m.gp();
  const int v = 1;
  engine::Object& stop = m.volume("passengerStop");
  // Switched off beforehand, so that finding it enabled after the contact proves the contact did
  // it.
  door(m).setEnabled(false);

  m.touch(m.bus(), stop);
  EXPECT_FALSE(stop.activeSelf());
  EXPECT_FALSE(m.asset(6).activeSelf());
  EXPECT_EQ(drag(m), 12.0f);
  // The test steps no frame after the contact, so the bus has to be put on the stop's mark by the
  // contact itself, not driven there.
  EXPECT_NEAR((m.bus().position() - gp.Pos_Bus_Pasngr_UP[0]->position()).length(), 0, 1e-3);
  EXPECT_TRUE(m.asset(1).activeSelf());
  EXPECT_TRUE(door(m).enabled());

  std::vector<Mark> marks = {
      {11.9, "still held", [&] {
         EXPECT_EQ(drag(m), 12.0f);
         EXPECT_FALSE(m.level().child(0).activeSelf());
       }},
      {12.1, "released", [&] {
         EXPECT_FLOAT_EQ(drag(m), 0.01f);
         EXPECT_TRUE(m.level().child(0).activeSelf());
         EXPECT_TRUE(m.asset(6).activeSelf());
         EXPECT_FALSE(m.asset(0).child(1).activeSelf());
         // With nobody pressing, the bus is released all the same: the boarding control and the
         // waiting figures stay, and the camera was never switched off.
         if (boardAt < 0) {
           EXPECT_TRUE(m.asset(1).activeSelf());
           EXPECT_TRUE(gp.Passn_UP_Dummy[0]->activeSelf());
           EXPECT_TRUE(cameraOn(m));
         }
       }},
  };
  if (boardAt >= 0) {
    marks.push_back({boardAt, "boarding pressed", [&] {
                       ASSERT_EQ(engine::ui::click(m.w(), m.asset(1)), "");
                       EXPECT_FALSE(m.asset(1).activeSelf());
                       EXPECT_FALSE(cameraOn(m));
                       EXPECT_TRUE(door(m).getBool("open"));
                       EXPECT_TRUE(m.asset(0).child(1).activeSelf());
                       EXPECT_FALSE(gp.Passn_UP_Dummy[0]->activeSelf());
                       EXPECT_TRUE(gp.PassengerUp[v]->activeSelf());
                     }});
    // The marks at 8.9 s and 9.1 s close in on the 9 s change from both sides; those at 10.9 s and
    // 11.1 s do the same for the door's end.
    marks.push_back({boardAt + 8.9, "boarding, 8.9 s", [&] {
                       EXPECT_FALSE(cameraOn(m));
                       EXPECT_FALSE(gp.Door_Bus[v]->child(0).activeSelf());
                       EXPECT_FALSE(gp.Char_Sit[v]->activeSelf());
                     }});
    marks.push_back({boardAt + 9.1, "door closing", [&] {
                       EXPECT_TRUE(cameraOn(m));
                       EXPECT_TRUE(gp.Door_Bus[v]->child(0).activeSelf());
                       EXPECT_FALSE(door(m).getBool("open"));
                       EXPECT_TRUE(door(m).getBool("doorclose"));
                       EXPECT_TRUE(gp.Char_Sit[v]->activeSelf());
                     }});
    marks.push_back({boardAt + 10.9, "door still closing", [&] { EXPECT_TRUE(door(m).getBool("doorclose")); }});
    marks.push_back({boardAt + 11.1, "boarding over", [&] { EXPECT_FALSE(door(m).getBool("doorclose")); }});
    // Pressed at 4 s, boarding gives the camera back at 13 s, after the release at 12 s. Pressed
    // at 1 s, it is back at 10 s, so this check would fail there.
    if (boardAt > 1) {
      // Released before boarding ends: the camera waits for boarding's 9 s mark.
      marks.push_back({12.2, "released, boarding goes on", [&] { EXPECT_FALSE(cameraOn(m)); }});
    }
  }
  play(m, marks);
  EXPECT_EQ(m.log().find("error"), std::string::npos);
}

// A press at 1 s ends boarding along with the hold, at 12 s; one at 4 s ends it at 15 s, 3 s after
// the release; -1 leaves the control alone.
INSTANTIATE_TEST_SUITE_P(Mode1, PassengerStop, ::testing::Values(1.0, 4.0, -1.0));

// ---------------------------------------------------------------- toll plaza

TEST(TollPlaza, ApproachNoticeThreeSecondsHoldOfTwoPointThreeAndTheBarrierLifts) {
  Mode1World m(0, 1);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  engine::Object& ahead = m.volume("tollAhead");
  engine::Object& toll = m.volume("tollPlaza");
  Animator& barrier = m.asset(5).need<Animator>();
  ASSERT_FALSE(barrier.enabled());

  // Mark times count from this contact. The toll plaza is touched at 0.5 s, so its own times are
  // the mark's less 0.5: the release at 2.3 s falls between the marks at 2.7 s and 2.9 s.
  m.touch(m.bus(), ahead);
  EXPECT_TRUE(m.asset(3).activeSelf());
  play(m, {
      {0.5, "toll plaza", [&] {
         m.touch(m.bus(), toll);
         EXPECT_FALSE(m.asset(6).activeSelf());
         EXPECT_EQ(drag(m), 12.0f);
       }},
      {1.0, "approach again", [&] {
         // The first contact has to end before the volume can be entered anew; the second notice
         // then runs from 1.0 s to 4.0 s, overlapping the first.
         ASSERT_EQ(m.w().physics().leave(m.w(), m.bus(), ahead), "");
         m.touch(m.bus(), ahead);
       }},
      {1.4, "toll 0.9 s", [&] { EXPECT_FALSE(m.asset(4).activeSelf()); }},
      {1.6, "toll 1.1 s", [&] {
         EXPECT_TRUE(m.asset(4).activeSelf());
         EXPECT_TRUE(barrier.enabled());
       }},
      {2.7, "toll 2.2 s", [&] {
         EXPECT_EQ(drag(m), 12.0f);
         // Unlike the passenger stop, which goes inactive at the contact, the toll volume stays
         // active until the bus is released.
         EXPECT_TRUE(toll.activeSelf());
       }},
      {2.9, "toll 2.4 s", [&] {
         EXPECT_FALSE(m.asset(4).activeSelf());
         EXPECT_TRUE(m.asset(6).activeSelf());
         EXPECT_FLOAT_EQ(drag(m), 0.01f);
         EXPECT_FALSE(toll.activeSelf());
         EXPECT_GT(barrier.blend(), 0.5f);
         EXPECT_TRUE(m.asset(3).activeSelf());
       }},
      // The first notice ends at 3 s and hides it although the second pass runs on.
      {3.1, "first notice over", [&] { EXPECT_FALSE(m.asset(3).activeSelf()); }},
      {4.1, "second notice over", [&] {
         EXPECT_FALSE(m.asset(3).activeSelf());
         // The approach volume is not used up by a pass, so it can give its notice again.
         EXPECT_TRUE(ahead.activeSelf());
       }},
  });
}

// ---------------------------------------------------------------- finish

class Finish : public ::testing::TestWithParam<int> {};

TEST_P(Finish, LevelCompletePanelFifteenSecondsAfterTheContactMusicOffAtEight) {
  const int n = GetParam();
  Mode1World m(2, n);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  auto& gp = m.gp();
  engine::Object& finish = m.volume("finish");
  engine::Object& overlay = *gp.Before_Loading;
  // The music has to be playing before the contact, or its stop at 8 s would show nothing.
  game::SoundManager::instance().PlaymenuSound();
  // Drops the advertising calls made during start-up, so the checks below see only those of the
  // finish.
  m.ads();

  m.touch(m.bus(), finish);
  EXPECT_FALSE(finish.activeSelf());
  EXPECT_FALSE(m.asset(6).activeSelf());
  EXPECT_FALSE(cameraOn(m));
  EXPECT_EQ(drag(m), 12.0f);
  EXPECT_TRUE(m.bus().child(0).activeSelf());
  EXPECT_TRUE(door(m).getBool("open"));

  auto& store = m.w().store();
  play(m, {
      {0.9, "1 s mark, before", [&] {
         EXPECT_FALSE(m.bus().child(1).activeSelf());
         EXPECT_TRUE(m.bus().child(3).activeSelf());
       }},
      {1.1, "1 s mark", [&] {
         EXPECT_TRUE(m.bus().child(1).activeSelf());
         EXPECT_FALSE(m.bus().child(3).activeSelf());
       }},
      {7.9, "8 s mark, before", [&] {
         EXPECT_FALSE(m.bus().child(4).activeSelf());
         EXPECT_FALSE(m.asset(7).activeSelf());
         EXPECT_TRUE(m.music().isPlaying());
       }},
      {8.1, "8 s mark", [&] {
         EXPECT_TRUE(m.bus().child(4).activeSelf());
         EXPECT_TRUE(m.asset(7).activeSelf());
         EXPECT_FALSE(m.music().isPlaying());
       }},
      {11.9, "12 s mark, before", [&] {
         EXPECT_FALSE(overlay.activeSelf());
         // Reading the calls also clears them, so each check covers just the time since the one
         // before; this one reaches back to the contact.
         EXPECT_EQ(m.ads(), "");
       }},
      {12.1, "12 s mark", [&] {
         EXPECT_TRUE(overlay.activeSelf());
         EXPECT_EQ(m.ads(), "hide_banner_top");
       }},
      {13.4, "13.5 s mark, before", [&] { EXPECT_EQ(m.ads(), ""); }},
      {13.6, "13.5 s mark", [&] { EXPECT_EQ(m.ads(), "interstitial,banner_top"); }},
      {13.9, "14 s mark, before", [&] { EXPECT_TRUE(overlay.activeSelf()); }},
      {14.1, "14 s mark", [&] { EXPECT_FALSE(overlay.activeSelf()); }},
      {14.9, "15 s mark, before", [&] {
         EXPECT_FALSE(cameraOn(m));
         EXPECT_FALSE(m.panel(1).activeSelf());
         // No cash is stored until the panel appears at 15 s: the payment belongs to that last
         // step, not to the contact.
         EXPECT_FALSE(store.hasKey("TotalCash"));
       }},
      {15.1, "15 s mark", [&] {
         EXPECT_TRUE(cameraOn(m));
         EXPECT_TRUE(m.panel(1).activeSelf());
         EXPECT_EQ(m.w().requestedTimeScale(), 0.0f);
         // The last argument is the number of completions the record should show: one contact pays
         // and counts once.
         testing_support::expectCompletionRecord(store, testing_support::kMode1Record, n, 1);
         testing_support::expectRunShown(m.w(), testing_support::kMode1Record, n);
         // The bus is never released.
         EXPECT_EQ(drag(m), 12.0f);
         EXPECT_FALSE(m.asset(6).activeSelf());
       }},
  });
  EXPECT_EQ(m.log().find("error"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Mode1, Finish, ::testing::Values(0, 2));

// ---------------------------------------------------------------- traffic

TEST(TrafficCar, IsKinematicFromTouchingTheBusUntilItLeaves) {
  Mode1World m(0, 3);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  // This test leaves the traffic setting alone and switches the level's group of cars on by hand.
  m.gp().traffic[3]->setActive(true);
  engine::Object& car = m.byId("L3_car0");
  engine::Body& body = car.need<engine::Body>();
  ASSERT_FALSE(body.kinematic);
  // The bus takes the volume's place here: the car is the one that enters.
  m.touch(car, m.bus());
  EXPECT_TRUE(body.kinematic);
  // A second without a leave shows that the contact holds the car, not a timer.
  m.run(1);
  EXPECT_TRUE(body.kinematic);
  EXPECT_FLOAT_EQ(drag(m), 0.01f);  // nothing else happens to the bus
  // The car must be free as soon as the contact ends, with no frame stepped in between.
  ASSERT_EQ(m.w().physics().leave(m.w(), car, m.bus()), "");
  EXPECT_FALSE(body.kinematic);
}
