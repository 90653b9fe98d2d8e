// Traffic in the traffic-rules levels: the red-light volume turns the
// junction's traffic light red for as long as the rule signal, so traffic
// and the autopilot see the red the player sees.
#include <gtest/gtest.h>

#include "Mode3Fixture.h"
#include "components/SignalTrafficLights.h"
#include "engine/anim/Animator.h"
#include "engine/traffic/TrafficLight.h"

using namespace engine;
using mode3_test::Mode3;

namespace {

TEST(Mode3Signals, TheRedLightVolumeTurnsTheJunctionsTrafficLightRedForAsLongAsTheSignal) {
  struct Case {
    int level, signal;  // the level and its signal's element of Others_M3
  };
  for (Case c : {Case{2, 4}, Case{3, 4}, Case{4, 9}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Mode3 m(c.level);
    ASSERT_TRUE(m.world);
    Object& signal = *m.gm->Others_M3[c.signal];
    game::SignalTrafficLights* link = nullptr;
    for (auto* l : m.w().findAll<game::SignalTrafficLights>())
      if (l->signal.get() == &signal) link = l;
    ASSERT_NE(link, nullptr);
    TrafficLight& light = *link->lights[0];
    EXPECT_FALSE(light.isRed());
    EXPECT_GT(dot(light.facing(), Vec3{0, 0, 1}), 0.99f);  // it stops the buses' way, north
    m.touch("signal");
    m.run(0.1);
    EXPECT_TRUE(signal.need<Animator>().getBool("signalon"));
    EXPECT_TRUE(light.isRed());
    m.run(5.8);
    EXPECT_TRUE(light.isRed());
    m.run(0.3);
    EXPECT_FALSE(signal.need<Animator>().getBool("signalon"));
    EXPECT_FALSE(light.isRed());
    EXPECT_EQ(m.w().log().errorCount(), 0u) << m.w().lastError();
  }
}

}  // namespace
