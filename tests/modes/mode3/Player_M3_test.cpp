// The bus's rule checks on the headless world: indicator and red-light
// verdicts, alerts, pedestrians, the two finishes with their outcomes, the
// summary and the verdict images.
#include <gtest/gtest.h>

#include "Mode3Fixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/VehicleController.h"
#include "sim/vehicle/WaypointFollower.h"

using engine::Animator;
using mode3_test::Mode3;

namespace {

engine::DrivingControls& controls(Mode3& m) { return *m.w().findFirst<engine::DrivingControls>(); }

void press(Mode3& m, const std::string& op) { ASSERT_EQ(m.op(controls(m), op), "") << op; }

bool followedShown(Mode3& m, int k) { return m.gm->Rules_PNG_M3[0]->child(k).activeSelf() && m.gm->Rules_PNG_M3[2]->activeSelf(); }
bool brokenShown(Mode3& m, int k) { return m.gm->Rules_PNG_M3[1]->child(k).activeSelf() && m.gm->Rules_PNG_M3[3]->activeSelf(); }

}  // namespace

TEST(Player_M3, IndicatorChecksReadTheKeyAtTheVolume) {
  struct Case {
    int level;
    const char* tag;
    std::vector<const char*> presses;
    bool followed;
    int pick;  // R1 for the right turn, R2 for the left
  } cases[] = {
      {0, "Rule_Chek", {"IndicatorRight"}, true, 0},
      {0, "Rule_Chek", {}, false, 4},
      {0, "Rule_Chek", {"IndicatorRight", "IndicatorRight"}, false, 4},  // switched off again
      {0, "Rule_Chek", {"IndicatorRight", "IndicatorLeft"}, true, 0},    // right then left still counts
      {0, "Rule_Chek", {"IndicatorLeft"}, false, 4},
      {0, "Rule_Chek", {"Hazard"}, false, 4},
      {1, "Rule_ChekL2", {"IndicatorLeft"}, true, 1},
      {1, "Rule_ChekL2", {}, false, 5},
      {1, "Rule_ChekL2", {"IndicatorLeft", "IndicatorRight"}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " presses " + std::to_string(c.presses.size()));
    Mode3 m(c.level);
    ASSERT_TRUE(m.world);
    for (const char* p : c.presses) press(m, p);
    m.touch(c.tag);
    EXPECT_EQ(m.store().getInt("chek"), c.followed ? 4 : 5);
    EXPECT_EQ(m.store().getInt("chek_L5"), c.followed ? 7 : 8);
    EXPECT_EQ(c.level == 0 ? m.player->R1 : m.player->R2, c.pick);
    // Levels up to the fourth show the image of their own number.
    EXPECT_TRUE(c.followed ? followedShown(m, c.level) : brokenShown(m, c.level));
    EXPECT_FALSE(c.followed ? brokenShown(m, c.level) : followedShown(m, c.level));
    EXPECT_FALSE(m.volume(c.tag) ? m.volume(c.tag)->need<engine::BoxCollider>().enabled() : true);
    m.run(1.5);
    for (int img : {0, 1}) EXPECT_FALSE(m.gm->Rules_PNG_M3[img]->child(c.level).activeSelf());
    EXPECT_FALSE(m.gm->Rules_PNG_M3[2]->activeSelf());
    EXPECT_FALSE(m.gm->Rules_PNG_M3[3]->activeSelf());
    EXPECT_EQ(m.player->png_icr, 0);
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

TEST(Player_M3, RedLightStopVersusRun) {
  struct Case {
    int level;
    const char* check;
    double waitAfterSignal;
    bool followed;
  } cases[] = {{2, "rulechek3", 2.0, false}, {2, "rulechek3", 6.1, true}, {3, "rulechek3", 5.9, false},
               {4, "rulechek5", 1.0, false}, {4, "rulechek5", 6.1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " after " + std::to_string(c.waitAfterSignal));
    Mode3 m(c.level);
    ASSERT_TRUE(m.world);
    const int light = c.level == 4 ? 9 : 4;
    m.touch("signal");
    EXPECT_TRUE(m.other(light).need<Animator>().getBool("signalon"));
    if (light == 4) {
      EXPECT_FALSE(m.other(10).activeSelf());
    }
    m.run(c.waitAfterSignal);
    m.touch(c.check);
    EXPECT_EQ(m.store().getInt("chek"), c.followed ? 4 : 5);
    EXPECT_EQ(m.store().getInt("chek_L5"), c.followed ? 7 : 8);
    // Both red-light checks give the summary its two red-light picks.
    EXPECT_EQ(m.player->R3, c.followed ? 2 : 6);
    EXPECT_EQ(m.player->R4, c.followed ? 3 : 7);
    m.run(6.5);
    EXPECT_FALSE(m.other(light).need<Animator>().getBool("signalon"));
    EXPECT_TRUE(m.other(10).activeSelf());
  }
}

TEST(Player_M3, SignalAndPedestriansActOnlyInTheirLevels) {
  const int levels = testing_support::levelsOf("Mode3");
  ASSERT_GT(levels, 0);
  for (int level = 0; level < levels; ++level) {
    SCOPED_TRACE(level);
    Mode3 m(level);
    ASSERT_TRUE(m.world);
    // Borrow a volume of this level and give it the tags under test.
    engine::Object* v = m.volume("Finish") ? m.volume("Finish") : m.volume("FinisL5");
    ASSERT_NE(v, nullptr);
    v->setTag("signal");
    m.touch("signal");
    const bool light4 = level == 2 || level == 3, light9 = level == 4;
    const bool walkers = level == 3 || level == 4;
    EXPECT_EQ(m.other(4).need<Animator>().getBool("signalon"), light4);
    EXPECT_EQ(m.other(10).activeSelf(), !light4);
    EXPECT_EQ(m.other(9).need<Animator>().getBool("signalon"), light9);

    engine::Object* w = m.volume("fail");
    ASSERT_NE(w, nullptr);
    w->setTag("manwalkL4");
    m.touch("manwalkL4");
    for (int walker = 5; walker <= 8; ++walker) {
      const bool walks = (level == 3 && walker <= 6) || (level == 4 && walker >= 7);
      EXPECT_EQ(m.other(walker).need<engine::WaypointFollower>().enabled(), walks) << walker;
    }
    engine::Vec3 before = m.other(level == 4 ? 7 : 5).position();
    m.run(2);
    const bool moved = (m.other(level == 4 ? 7 : 5).position() - before).length() > 2.5f;
    EXPECT_EQ(moved, walkers);
    if (walkers) {
      EXPECT_TRUE(m.other(level == 4 ? 8 : 6).need<Animator>().getBool("walk"));
    }
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

TEST(Player_M3, AlertsShowForThreeSecondsAndAVolumeActsOnce) {
  struct Case {
    int level;
    const char* tag;
    int alert;
  } cases[] = {{0, "trig_alret", 0}, {1, "trig_alretLeft", 1}, {2, "trig_alretL3", 2},
               {3, "trig_alretL4", 3}, {4, "triger_L5", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Mode3 m(c.level);
    ASSERT_TRUE(m.world);
    engine::Object& v = *m.volume(c.tag);
    m.touch(c.tag);
    EXPECT_TRUE(m.gm->Ins_Triger[c.alert]->activeSelf());
    m.run(2.9);
    EXPECT_TRUE(m.gm->Ins_Triger[c.alert]->activeSelf());
    m.run(0.2);
    EXPECT_FALSE(m.gm->Ins_Triger[c.alert]->activeSelf());
    // Its collider is off: meeting it again starts nothing.
    EXPECT_NE(m.w().physics().touch(m.w(), m.bus(), v), "");
    EXPECT_FALSE(m.gm->Ins_Triger[c.alert]->activeSelf());
  }
}

TEST(Player_M3, MarkersAndTheFailVolume) {
  Mode3 m(3);
  ASSERT_TRUE(m.world);
  engine::Object& marker = *m.volume("chek", 1);
  EXPECT_FALSE(marker.child(0).activeSelf());
  m.touch("chek", 1);
  EXPECT_TRUE(marker.child(0).activeSelf());
  EXPECT_FALSE(marker.child(1).activeSelf());

  m.touch("fail");
  EXPECT_TRUE(m.gm->Before_Loading->activeSelf());
  EXPECT_FLOAT_EQ(m.bus().need<engine::Body>().drag, 12.0f);
  m.run(2.05);
  EXPECT_TRUE(m.gm->PanelsM3[2]->activeSelf());
}

// The fail panel says what failed the level: the broken rule's verdict, in
// its own words, or the closed road the bus drove into.
TEST(Player_M3, TheFailPanelSaysWhatFailedTheLevel) {
  struct Case {
    int level;
    const char* tag;
    std::string reason;
  } cases[] = {
      {0, "Rule_Chek", "No right indicator!"},
      {1, "Rule_ChekL2", "No left indicator!"},
      {3, "fail", game::GamePlay_M3::kClosedRoad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Mode3 m(c.level);
    ASSERT_TRUE(m.world);
    m.touch(c.tag);
    if (std::string(c.tag) != "fail") {
      m.run(1.6);  // the verdict shown and gone
      m.touch("Finish");
      m.run(4.0);  // the glide, then the outcome
    }
    m.run(2.1);  // the ad break
    ASSERT_TRUE(m.gm->PanelsM3[2]->activeInHierarchy());
    EXPECT_EQ(m.gm->FailReason->text, c.reason);
    EXPECT_TRUE(m.gm->FailReason->object().activeInHierarchy());
  }
}

namespace {

enum class Outcome { Complete, Fail, None };

struct Ending {
  bool completed, failed;
};

// Whether the level was completed (its record written) and failed (the
// failed panel up).
Ending ending(Mode3& m) {
  return {m.store().getInt("UnlockLevelM3" + std::to_string(game::selections::levelMode3)) == 1,
          m.gm->PanelsM3[2]->activeSelf()};
}

void verdict(Mode3& m, bool followed) {
  ASSERT_EQ(m.op(*m.player, followed ? "On_RuleFollowed" : "On_Rule_Not_Followed"), "");
}

}  // namespace

TEST(Player_M3, FinishGlidesThenTheVerdictAtTheGlidesEndDecides) {
  struct Case {
    const char* name;
    std::vector<bool> before;  // verdicts before the finish, in order
    bool lateBroken;           // a broken verdict 1.5 s after the glide
    Outcome outcome;
  } cases[] = {
      {"followed", {true}, false, Outcome::Complete},
      {"broken", {false}, false, Outcome::Fail},
      {"broken then followed", {false, true}, false, Outcome::Complete},
      {"followed then broken", {true, false}, false, Outcome::Fail},
      {"nothing judged", {}, false, Outcome::Complete},
      {"broken after the glide", {true}, true, Outcome::Complete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mode3 m(0, 1);
    ASSERT_TRUE(m.world);
    for (bool f : c.before) verdict(m, f);
    m.run(1.6);  // verdict images gone
    engine::Object& gate = m.volume("Finish")->child(0);
    m.bus().setPosition(m.volume("Finish")->position() - engine::Vec3{4, 0, 0});
    m.bus().setRotation(engine::Quat::euler(0, 90, 0));
    game::SoundManager::instance().PlaymenuSound();
    m.touch("Finish");
    EXPECT_TRUE(m.player->ok);
    EXPECT_FALSE(gate.activeSelf());
    EXPECT_FALSE(m.other(1).activeSelf());
    EXPECT_FLOAT_EQ(m.bus().need<engine::Body>().drag, 12.0f);
    EXPECT_FALSE(game::SoundManager::instance().music().isPlaying());
    engine::Object& bay = *m.gm->Finish_Position[0];
    const float away = (m.bus().position() - bay.position()).length();
    m.run(1.0);
    // The glide (a twentieth of the way each frame) has brought the bus onto the finish pose.
    EXPECT_LT((m.bus().position() - bay.position()).length(), away * 0.06f);
    EXPECT_FALSE(m.player->ok);
    EXPECT_FALSE(m.other(0).need<engine::Camera>().enabled());
    EXPECT_TRUE(m.bus().child(0).activeSelf());
    EXPECT_EQ(m.other(2).activeSelf(), c.outcome == Outcome::Complete);
    EXPECT_EQ(m.gm->PanelsM3[3]->activeSelf(), c.outcome == Outcome::Fail);
    if (c.lateBroken) {
      m.run(1.5);
      verdict(m, false);
    }
    m.run(3.0);
    Ending e = ending(m);
    EXPECT_EQ(e.completed, c.outcome == Outcome::Complete);
    m.run(2.1);
    e = ending(m);
    EXPECT_EQ(e.failed, c.outcome == Outcome::Fail);
    EXPECT_EQ(m.gm->PanelsM3[0]->activeSelf(), c.outcome == Outcome::Complete);
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

TEST(Player_M3, FinalFinishFailsOnAnyBrokenRuleAndShowsTheSummary) {
  struct Case {
    const char* name;
    bool right, left, stopAtRed;
    bool reachFinalCheck;
    Outcome outcome;
    std::vector<int> pictures;
  } cases[] = {
      {"all followed", true, true, true, true, Outcome::Complete, {0, 1, 2, 3}},
      {"left missed", true, false, true, true, Outcome::Fail, {0, 5, 2, 3}},
      {"red light run", true, true, false, false, Outcome::Fail, {0, 1, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mode3 m(4);
    ASSERT_TRUE(m.world);
    if (c.right) press(m, "IndicatorRight");
    m.touch("Rule_Chek");
    if (c.right) press(m, "IndicatorRight");
    if (c.left) press(m, "IndicatorLeft");
    m.touch("Rule_ChekL2");
    m.touch("signal");
    m.run(c.stopAtRed ? 6.1 : 1.0);
    m.touch("rulechek5");
    m.run(1.6);
    if (c.reachFinalCheck) {
      m.touch("rule_Chek_L5Final");
      EXPECT_EQ(m.other(12).activeSelf(), c.outcome == Outcome::Complete);
      m.run(2.1);
      EXPECT_FALSE(m.other(12).activeSelf());
    }
    m.w().log().take();
    m.touch("FinisL5");
    for (int k = 0; k < 10; ++k) {
      bool shown = std::count(c.pictures.begin(), c.pictures.end(), k) > 0;
      EXPECT_EQ(m.gm->L5_Follow_PNG[k]->activeSelf(), shown) << k;
    }
    const int banner = c.outcome == Outcome::Complete ? 12 : 13;
    EXPECT_TRUE(m.other(banner).activeSelf());
    EXPECT_FALSE(m.other(25 - banner).activeSelf());
    m.run(4.0);
    EXPECT_FALSE(m.other(banner).activeSelf());
    EXPECT_TRUE(m.bus().child(0).activeSelf());
    EXPECT_EQ(m.gm->PanelsM3[3]->activeSelf(), c.outcome == Outcome::Fail);
    EXPECT_EQ(m.other(2).activeSelf(), c.outcome == Outcome::Complete);
    m.run(5.1);
    Ending e = ending(m);
    EXPECT_EQ(e.completed, c.outcome == Outcome::Complete);
    EXPECT_EQ(e.failed, c.outcome == Outcome::Fail);
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

TEST(Player_M3, AFollowedRuleAfterABrokenOneStillFailsTheFinalFinish) {
  Mode3 m(4);
  ASSERT_TRUE(m.world);
  m.touch("Rule_Chek");  // no indicator
  press(m, "IndicatorLeft");
  m.touch("Rule_ChekL2");
  EXPECT_EQ(m.store().getInt("chek"), 4);
  m.touch("rule_Chek_L5Final");
  EXPECT_EQ(m.w().log().take().back(), "ok");
  EXPECT_FALSE(m.other(12).activeSelf());
  m.touch("FinisL5");
  // Never judged, the red light shows the "not reached" picture.
  EXPECT_TRUE(m.gm->L5_Follow_PNG[9]->activeSelf());
  m.run(9.1);
  EXPECT_TRUE(ending(m).failed);
  EXPECT_FALSE(ending(m).completed);
}

TEST(Player_M3, VerdictImagesFollowTheLevelUpToTheFourthThenTheirOrder) {
  {
    Mode3 m(3);
    ASSERT_TRUE(m.world);
    m.w().log().take();
    verdict(m, true);
    EXPECT_TRUE(followedShown(m, 3));
    m.run(1.5);
    EXPECT_FALSE(followedShown(m, 3));
    EXPECT_EQ(m.player->png_icr, 0);
    EXPECT_TRUE(m.w().log().take().empty());
  }
  Mode3 m(4);
  ASSERT_TRUE(m.world);
  m.w().log().take();
  // Two verdicts within 1.5 s share image 0; each hide then moves the index on.
  verdict(m, true);
  m.run(0.5);
  verdict(m, false);
  EXPECT_TRUE(followedShown(m, 0));
  EXPECT_TRUE(brokenShown(m, 0));
  m.run(1.0);
  EXPECT_EQ(m.player->png_icr, 1);
  EXPECT_FALSE(m.gm->Rules_PNG_M3[0]->child(0).activeSelf());
  m.run(0.5);
  EXPECT_EQ(m.player->png_icr, 2);
  EXPECT_EQ(m.w().log().take(), (std::vector<std::string>{"PNg_Icr_Value = = 1", "PNg_Icr_Value = = 2"}));
  verdict(m, false);
  EXPECT_TRUE(brokenShown(m, 2));
}

TEST(Player_M3, IndicatorButtonsOnScreenRecordTheirPresses) {
  Mode3 m(0);
  ASSERT_TRUE(m.world);
  // The driving controls appear once the instruction panel is closed.
  m.run(1.5);
  ASSERT_EQ(engine::ui::click(m.w(), m.gm->Inst_Panel[0]->child(0)), "");
  m.run(0.9);
  auto& vc = m.bus().need<engine::VehicleController>();
  struct Step {
    const char* button;
    int right, left;
    engine::Indicators state;
  } steps[] = {
      {"IndicatorRight", 3, 4, engine::Indicators::Right}, {"IndicatorRight", 4, 4, engine::Indicators::Off},
      {"IndicatorLeft", 4, 3, engine::Indicators::Left},   {"IndicatorRight", 3, 3, engine::Indicators::Right},
      {"Hazard", 3, 3, engine::Indicators::All},           {"Hazard", 3, 3, engine::Indicators::Off},
      {"IndicatorLeft", 3, 3, engine::Indicators::Left},   {"IndicatorLeft", 3, 4, engine::Indicators::Off},
  };
  for (const Step& s : steps) {
    engine::Object* b = m.w().findByName(s.button);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(engine::ui::click(m.w(), *b), "") << s.button;
    EXPECT_EQ(m.store().getInt("Right_Indicator"), s.right) << s.button;
    EXPECT_EQ(m.store().getInt("Left_Indicator"), s.left) << s.button;
    EXPECT_EQ(vc.indicators(), s.state) << s.button;
  }
  // The pause panel's overlay blocks the driving controls.
  ASSERT_EQ(m.op(*m.gm, "Pause_M3"), "");
  EXPECT_NE(engine::ui::click(m.w(), *m.w().findByName("IndicatorRight")), "");
}

// The bus's trigger meets whatever it comes to: a rule volume is used once,
// a wall stays a wall. Driven by the physics, the throttle held up the first
// level's avenue, through its right-indicator check and into a wall across
// the lane before the corner.
TEST(Player_M3, TheBusMeetsAWallThatStaysSolidAndARuleVolumeUsedOnce) {
  Mode3 m(0);
  ASSERT_TRUE(m.world);
  engine::Object& check = *m.volume("Rule_Chek");
  const engine::Vec3 at = check.position();
  constexpr float kWallAhead = 14;  // past the check, short of the corner
  engine::Object& wall = m.w().createObject("TestWall");
  wall.setPosition({at.x, 1.5f, at.z + kWallAhead});
  wall.add<engine::BoxCollider>().size = {8, 3, 1};
  auto& vc = m.bus().need<engine::VehicleController>();
  vc.setInputs(1, 0, 0);
  m.run(20);
  // Judged once, without the indicator; its collider is off.
  EXPECT_EQ(m.store().getInt("chek"), 5);
  EXPECT_EQ(m.player->R1, 4);
  EXPECT_FALSE(check.need<engine::BoxCollider>().enabled());
  // The wall is still solid and held the bus short of it.
  EXPECT_TRUE(wall.need<engine::BoxCollider>().enabled());
  constexpr float kBusHalfLength = 5.6f;
  EXPECT_LT(m.bus().position().z, wall.position().z - kBusHalfLength + 0.1f);
  EXPECT_GT(m.bus().position().z, at.z);

  // Back before the check and through it again, indicating now: nothing new.
  vc.setInputs(0, 0, 0);
  m.bus().setPosition({m.bus().position().x, m.bus().position().y, at.z - 15});
  m.bus().need<engine::Body>().velocity = {};
  press(m, "IndicatorRight");
  vc.setInputs(1, 0, 0);
  m.run(8);
  EXPECT_EQ(m.store().getInt("chek"), 5);
  EXPECT_EQ(m.player->R1, 4);
  EXPECT_TRUE(wall.need<engine::BoxCollider>().enabled());
  EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
}

// The outer districts' lights switch by themselves; each is judged where
// the bus crosses its stop line: on red it ran the light, unless the light
// turned red so lately that the bus could not have stopped (amber). Every
// such light of every level, held in each state.
TEST(Player_M3, EverySelfSwitchingLightIsJudgedAtItsStopLine) {
  struct Case {
    bool red;
    double redFor;  // how long it has been red as the bus crosses
    bool ran;
  } cases[] = {{false, 0, false}, {true, 2.1, true}, {true, 1.0, false}};
  const int levels = testing_support::levelsOf("Mode3");
  int lights = 0;
  for (int level = 0; level < levels; ++level) {
    int here = 0;
    {
      Mode3 probe(level);
      ASSERT_TRUE(probe.world);
      while (probe.volume("rulechek_light", here)) ++here;
    }
    for (int k = 0; k < here; ++k) {
      ++lights;
      for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(level) + " light " + std::to_string(k) + (c.red ? " red" : " green") +
                     " for " + std::to_string(c.redFor));
        Mode3 m(level);
        engine::Object& v = *m.volume("rulechek_light", k);
        auto& light = v.need<engine::TrafficLight>();
        // It stops the lane the bus drives, just past its line.
        EXPECT_TRUE(v.need<engine::BoxCollider>().trigger);
        light.cycle = false;
        light.SetGreen();
        if (c.red) light.SetRed();
        m.run(c.redFor);
        m.touch("rulechek_light", k);
        EXPECT_EQ(m.store().getInt("chek"), c.ran ? 5 : 4);
        EXPECT_EQ(m.store().getInt("chek_L5"), c.ran ? 8 : 7);
        // Its own picture and the banner, for a verdict's time.
        engine::Object& shown = *m.gm->Rules_PNG_M3[c.ran ? 5 : 4];
        engine::Object& banner = *m.gm->Rules_PNG_M3[c.ran ? 3 : 2];
        EXPECT_TRUE(shown.activeSelf());
        EXPECT_TRUE(banner.activeSelf());
        EXPECT_FALSE(m.gm->Rules_PNG_M3[c.ran ? 4 : 5]->activeSelf());
        // Counted in the summary: the first light both red-light picks, as
        // the signal's checks give them.
        EXPECT_EQ(m.player->R3, c.ran ? 6 : 2);
        EXPECT_EQ(m.player->R4, c.ran ? 7 : 3);
        EXPECT_FALSE(v.need<engine::BoxCollider>().enabled());
        m.run(1.55);
        EXPECT_FALSE(shown.activeSelf());
        EXPECT_FALSE(banner.activeSelf());
        // The verdicts by order keep their pictures for the indicators.
        EXPECT_EQ(m.player->png_icr, 0);
        EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
      }
    }
  }
  // The harbour has one light, the old town and the ring two each.
  EXPECT_EQ(lights, 5);
}

// A district's finish shows the summary of its checks, the lights among
// them: a second light gives the second red-light pick.
TEST(Player_M3, ADistrictsFinishCountsItsLightsInTheSummary) {
  constexpr int kRing = 7;
  Mode3 m(kRing);
  ASSERT_TRUE(m.world);
  press(m, "IndicatorRight");
  m.touch("Rule_Chek");
  for (int k : {0, 1}) {
    auto& light = m.volume("rulechek_light", k)->need<engine::TrafficLight>();
    light.cycle = false;
    if (k == 0) light.SetGreen();
    else light.SetRed();
  }
  m.touch("rulechek_light", 0);  // crossed on green
  m.run(3);                      // the second light red that long
  m.touch("rulechek_light", 1);
  EXPECT_EQ(m.player->R3, 2);
  EXPECT_EQ(m.player->R4, 7);
  m.touch("Finish");
  for (int pick : {0, 2, 7, 9}) EXPECT_TRUE(m.gm->L5_Follow_PNG[pick]->activeSelf()) << pick;
  EXPECT_TRUE(m.other(13).activeSelf());  // a rule was broken
  m.run(4.05);
  EXPECT_FALSE(m.other(13).activeSelf());
  EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
}

// The districts end at a "Finish", where the latest verdict decides: a light
// crossed on green after a turn taken without the indicator is shown as
// followed but leaves the broken turn to decide.
TEST(Player_M3, ALightCrossedOnGreenDoesNotMakeUpForABrokenTurn) {
  constexpr int kRing = 7;
  Mode3 m(kRing);
  ASSERT_TRUE(m.world);
  m.touch("Rule_Chek");  // no indicator
  auto& light = m.volume("rulechek_light")->need<engine::TrafficLight>();
  light.cycle = false;
  light.SetGreen();
  m.touch("rulechek_light");
  EXPECT_TRUE(m.gm->Rules_PNG_M3[4]->activeSelf());
  EXPECT_EQ(m.player->R3, 2);
  EXPECT_EQ(m.store().getInt("chek"), 5);
  m.touch("Finish");
  m.run(6.1);
  EXPECT_TRUE(ending(m).failed);
  EXPECT_FALSE(ending(m).completed);
}
