// The Mode 1 level controller on the headless world: the opening, the ad
// breaks and their endings, the completed level, the camera-view indicator,
// sound and music, the two open store keys and a bad selection.
#include <functional>

#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/VehicleController.h"
#include "modes/mode1/Mode1World.h"
#include "support/Completion.h"

using engine::Camera;
using mode1_test::Mode1World;

namespace {

// Reads the enabled flag of the Camera component, not the active state of the object that carries
// it, because the opening test expects the view to switch through that flag.
bool cameraOn(Mode1World& m) { return m.asset(8).need<Camera>().enabled(); }
// The cap on the bus's engine volume is where the MY_Sound setting shows its effect, so the tests
// read it in place of a playing sound.
float maxVolume(Mode1World& m) { return m.bus().need<engine::VehicleController>().maxEngineVolume; }
// A refused load also proves that the controller asked for "Main", so the way home counts as taken
// whether or not this world can bring that scene up.
bool mainRequested(Mode1World& m, const std::string& log) {
  return m.w().activeSceneName() == "Main" || log.find("scene 'Main' refused") != std::string::npos;
}
// An empty string from ui::click means the press went through, and other text is the reason it did
// not. ASSERT_EQ returns only from this helper, so after a failed press the calling test still
// runs on.
void click(Mode1World& m, const std::string& id) {
  std::string why = engine::ui::click(m.w(), m.byId(id));
  ASSERT_EQ(why, "") << id;
}

}  // namespace

// ---------------------------------------------------------------- opening

struct Choice {
  // Both are zero-based indexes: vehicle picks from Playerbus, level from Pos_Start, traffic and
  // the other per-level arrays.
  int vehicle, level;
};
class Opening : public ::testing::TestWithParam<Choice> {};

// The run() calls add up to 2.9, 3.1, 6.9 and 7.1 seconds, so each pair closes in on one moment of
// the opening: the end of the loading panel at 3 s and the camera switch at 7 s.
TEST_P(Opening, LoadingPanelForThreeSecondsThenTheGameplayCameraAtSeven) {
  const auto [v, n] = GetParam();
  Mode1World m(v, n);
  ASSERT_TRUE(m.ok());
  auto& gp = m.gp();
  auto& store = m.w().store();
  // Stored after launch and checked at 3.1 s, so the level has to pick the volumes up from the
  // store by then. The two values differ so that mixing up the keys would show.
  store.setFloat("MY_music", 0.25f);
  store.setFloat("MY_Sound", 0.5f);
  // Reading ads() also empties it, so this call throws away what the launch logged and the check
  // at 3.1 s sees only later calls.
  m.ads();

  // At the start: only the chosen bus, at its level's start, showing its intro camera.
  EXPECT_EQ(m.w().requestedTimeScale(), 1.0f);
  EXPECT_TRUE(m.panel(3).activeSelf());
  for (int i = 0; i < gp.Playerbus.length(); ++i) EXPECT_EQ(gp.Playerbus[i]->activeSelf(), i == v) << i;
  EXPECT_NEAR((m.bus().position() - gp.Pos_Start[n]->position()).length(), 0, 0.05);
  EXPECT_TRUE(m.bus().child(2).activeSelf());
  // A non-empty result is the expected one here: the press must be refused.
  EXPECT_FALSE(m.level().activeSelf());
  // The loading panel blocks the controls under it.
  EXPECT_NE(engine::ui::click(m.w(), m.byId("pauseButton")), "");

  m.run(2.9);
  EXPECT_TRUE(m.panel(3).activeSelf());
  EXPECT_FALSE(m.level().activeSelf());
  m.run(0.2);  // 3.1 s
  EXPECT_FALSE(m.panel(3).activeSelf());
  EXPECT_TRUE(m.level().activeSelf());
  EXPECT_FALSE(m.asset(6).activeSelf());
  EXPECT_TRUE(gp.Passn_UP_Dummy[0]->activeSelf());
  EXPECT_NEAR((m.asset(0).position() - gp.Pos_point_PassngrUp[n]->position()).length(), 0, 1e-3);
  EXPECT_FLOAT_EQ(m.music().volume, 0.25f);
  EXPECT_FLOAT_EQ(maxVolume(m), 0.5f);
  EXPECT_EQ(m.ads(), "hide_rect_bottom_left");

  m.run(3.8);  // 6.9 s
  EXPECT_FALSE(cameraOn(m));
  EXPECT_TRUE(m.bus().child(2).activeSelf());
  EXPECT_FALSE(m.asset(9).activeSelf());
  m.run(0.2);  // 7.1 s
  EXPECT_TRUE(cameraOn(m));
  // Enabling the camera is not enough: it must also be the one the world renders from, so the
  // addresses are compared.
  EXPECT_EQ(Camera::current(m.w()), &m.asset(8).need<Camera>());
  EXPECT_FALSE(m.bus().child(2).activeSelf());
  EXPECT_TRUE(m.asset(9).activeSelf());
  EXPECT_FALSE(gp.traffic[n]->activeSelf());  // "Traffic_OK" never written
  EXPECT_EQ(m.ads(), "");
  // Now the controls can be pressed.
  click(m, "pauseButton");
  EXPECT_TRUE(gp.Before_Loading->activeSelf());
  EXPECT_EQ(m.log().find("error"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BusesAndLevels, Opening, ::testing::Values(Choice{0, 0}, Choice{1, 2}, Choice{2, 3}));

// ---------------------------------------------------------------- ad breaks

struct Context {
  // Only the address is compared, to tell a freshly loaded scene from the old one. After a reload
  // the old controller is gone, so it must not be dereferenced.
  game::GamePlayeBusss* before;  // the controller when pressed
  int levelAtPress;
  std::string log;               // everything logged since the press
};

// One row of the ad-break test. The setup names the state that has the button on screen, the two
// ad strings are the comma-separated calls expected at the press and by 2.1 s, and ended must be
// false at 6.9 s and true at 7.1 s.
struct Transition {
  const char* name;
  const char* button;  // pressed as a player would
  int level;
  const char* setup;   // "", "pause" (on the pause panel) or "complete" (on the level-complete panel)
  const char* adsAtPress;
  const char* bannersAt2s;
  std::function<bool(Mode1World&, const Context&)> ended;
};

void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class AdBreak : public ::testing::TestWithParam<Transition> {};

// Times count from the press. The steps 1.4, 1.6, 1.9, 2.1, 6.9 and 7.1 s close in on the
// interstitial at 1.5 s, the change from overlay to loading panel at 2 s, and the ending at 7 s.
TEST_P(AdBreak, OverlayInterstitialLoadingPanelThenTheEndingSevenSecondsAfterThePress) {
  const Transition& t = GetParam();
  Mode1World m(0, t.level);
  ASSERT_TRUE(m.ok());
  // Gets past the 7 s opening, before which the loading panel or the intro is still running.
  m.run(7.5);
  if (std::string(t.setup) == "pause") {
    click(m, "pauseButton");
    // The pause panel is itself the ending of an ad break, so the setup has to sit through a whole
    // one first.
    m.run(7.1);
    ASSERT_TRUE(m.panel(0).activeSelf());
  } else if (std::string(t.setup) == "complete") {
    // Called directly instead of driving to the finish; it puts up the panel with the home and
    // next buttons.
    m.gp().GameCompleteBS();
    m.run(0.1);
  }
  const bool pausing = std::string(t.button) == "pauseButton";
  // Both records are emptied after the setup, whose own ad calls and messages would otherwise mix
  // with those of the press.
  m.ads();
  m.log();
  // Must be taken after the setup and before the click, since it records the controller and the
  // level as they stand at the press.
  Context ctx{&m.gp(), game::selections::levelMode1, {}};
  engine::Object& overlay = *m.gp().Before_Loading;

  click(m, t.button);
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_EQ(m.ads(), t.adsAtPress);
  // The pause and level-complete panels leave the requested time scale at 0, so for their buttons
  // this shows that the press sets it back to 1.
  EXPECT_EQ(m.w().requestedTimeScale(), 1.0f);  // every transition runs in time scale 1

  m.run(1.4);
  EXPECT_EQ(m.ads(), "");
  m.run(0.2);  // 1.6 s
  EXPECT_EQ(m.ads(), "interstitial");
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_FALSE(m.panel(3).activeSelf());
  m.run(0.3);  // 1.9 s
  EXPECT_TRUE(overlay.activeSelf());
  // The next button raises the level at 2 s, not at the press, so at 1.9 s the old number must
  // still stand.
  EXPECT_EQ(game::selections::levelMode1, ctx.levelAtPress);
  m.run(0.2);  // 2.1 s
  EXPECT_FALSE(overlay.activeSelf());
  EXPECT_TRUE(m.panel(3).activeSelf());
  EXPECT_EQ(m.ads(), t.bannersAt2s);

  m.run(4.8);  // 6.9 s
  // log() empties as it is read. Adding both readings to the context keeps a refusal of "Main"
  // visible to the ending, whichever reading it falls in.
  ctx.log += m.log();
  EXPECT_FALSE(t.ended(m, ctx));
  EXPECT_TRUE(m.panel(3).activeSelf());
  if (pausing) {
    EXPECT_EQ(m.w().timeScale(), 1.0f);  // the level runs on until the pause panel
  }
  if (std::string(t.button) == "resumeButton") {
    EXPECT_TRUE(m.panel(0).activeSelf());  // under the loading panel
  }
  m.run(0.2);  // 7.1 s
  ctx.log += m.log();
  EXPECT_TRUE(t.ended(m, ctx)) << ctx.log;
}

INSTANTIATE_TEST_SUITE_P(
    Mode1, AdBreak,
    ::testing::Values(
        Transition{"Pause", "pauseButton", 0, "", "hide_banner_top", "banner_top",
                   [](Mode1World& m, const Context&) {
                     // The requested scale drops to 0 only together with the pause panel; at 6.9 s
                     // the level still runs at 1.
                     return m.w().requestedTimeScale() == 0.0f && m.panel(0).activeSelf() && !m.panel(3).activeSelf();
                   }},
        Transition{"Resume", "resumeButton", 0, "pause", "hide_banner_top,hide_rect_bottom_left",
                   "banner_top,rect_bottom_left",
                   [](Mode1World& m, const Context&) {
                     // The order of the conditions matters because ads() empties its record. At
                     // 6.9 s the pause panel is still up, so the chain stops before reading it and
                     // the hide call is left for the check at 7.1 s.
                     return !m.panel(0).activeSelf() && !m.panel(3).activeSelf() &&
                            m.ads() == "hide_rect_bottom_left" && m.w().timeScale() == 1.0f;
                   }},
        Transition{"Replay", "replayButtonP", 1, "pause", "hide_banner_top,hide_rect_bottom_left",
                   "banner_top,rect_bottom_left",
                   [](Mode1World& m, const Context& c) {
                     // A fresh scene of the same level, opening again.
                     return &m.gp() != c.before && game::selections::levelMode1 == 1 && m.panel(3).activeSelf() &&
                            m.w().activeSceneName() == "Mode1";
                   }},
        Transition{"Home", "homeButtonC", 2, "complete", "hide_banner_top,hide_rect_bottom_left",
                   "banner_top,rect_bottom_left",
                   [](Mode1World& m, const Context& c) { return mainRequested(m, c.log); }},
        Transition{"NextEarlierLevel", "nextButton", 1, "complete", "hide_banner_top,hide_rect_bottom_left",
                   "banner_top,rect_bottom_left",
                   [](Mode1World& m, const Context& c) {
                     // Returning early at 6.9 s keeps the expectations below from being tried on
                     // the old scene, where the bus is not at the start of level 2.
                     if (&m.gp() == c.before) return false;
                     EXPECT_EQ(game::selections::levelMode1, 2);
                     EXPECT_NEAR((m.bus().position() - m.gp().Pos_Start[2]->position()).length(), 0, 0.05);
                     return true;
                   }},
        Transition{"NextOnTheLastLevel", "nextButton", mode1_test::mode1Levels() - 1, "complete",
                   "hide_banner_top,hide_rect_bottom_left", "banner_top,rect_bottom_left",
                   [](Mode1World& m, const Context& c) {
                     // With no level after the last, the number stays at mode1Levels() - 1 instead
                     // of running past the arrays, and the way leads to "Main".
                     return mainRequested(m, c.log) && game::selections::levelMode1 == mode1_test::mode1Levels() - 1;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls Next() without the button and closes in on the 2 s mark: at 1.9 s the level is still 0, at
// 2.1 s it is 1.
TEST(Mode1Next, RaisesTheLevelTwoSecondsAfterThePress) {
  Mode1World m(0, 0);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  m.gp().Next();
  m.run(1.9);
  EXPECT_EQ(game::selections::levelMode1, 0);
  m.run(0.2);
  EXPECT_EQ(game::selections::levelMode1, 1);
}

// ---------------------------------------------------------------- level complete

TEST(Mode1Complete, EveryCompletionPaysWhileCounterAndFillSaturate) {
  Mode1World m(0, 2);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  m.ads();
  auto& s = m.w().store();
  // Twelve rounds go past the cap of the counter: round 10 brings it to 100, and rounds 11 and 12
  // leave it there while the cash still grows, to 5500 and 6000.
  for (int i = 1; i <= 12; ++i) {
    m.gp().GameCompleteBS();
    EXPECT_EQ(s.getInt("TotalCash"), 500 * i);
    EXPECT_EQ(s.getInt("Total_Mode_CompltM2"), std::min(10 * i, 100));
    if (i == 11) {
      // An exact float comparison. 1.1000001f is the next float above 1.1f, so the fill must have
      // come to that very value, and it may pass 1.
      EXPECT_EQ(s.getFloat("fillM2"), 1.1000001f);
    }
  }
  testing_support::expectCompletionRecord(s, testing_support::kMode1Record, 2, 12);
  EXPECT_FALSE(s.hasKey("UnlockLevel3"));
  EXPECT_TRUE(m.panel(1).activeSelf());
  EXPECT_EQ(m.w().requestedTimeScale(), 0.0f);
  // This holds with "Traffic_OK" unset; with 6 stored the same call shows the bottom-left banner,
  // as the TrafficOk test checks.
  EXPECT_EQ(m.ads(), "");  // no banner comes with the panel
}

// ---------------------------------------------------------------- camera-view indicator

TEST(Mode1CameraView, CyclesFourImagesAndLogsTheWrap) {
  Mode1World m;
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  m.log();
  // The index starts at 0, so the first press gives 1 and the fourth wraps to 0. The fifth shows
  // that the cycle goes on after the wrap.
  for (int expected : {1, 2, 3, 0, 1}) {
    click(m, "cameraButton");
    EXPECT_EQ(m.gp().p, expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.gp().Cam_NUMBR_PNG[i]->activeSelf(), i == expected) << expected;
    // Read once per press, since reading empties the log; a message left over from the wrap would
    // fail the next round.
    std::string log = m.log();
    EXPECT_EQ(log, expected == 0 ? "in if = 0\n" : "");
  }
}

// ---------------------------------------------------------------- sound, music, horn, control scheme

TEST(Mode1Sound, SwitchesSlidersAndVolumeSync) {
  Mode1World m;
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  auto& gp = m.gp();
  auto& s = m.w().store();
  engine::Slider& music = *gp.MusciSlider[0];
  engine::Slider& sound = *gp.MusciSlider[1];

  music.move(0.3f);
  EXPECT_FLOAT_EQ(s.getFloat("MY_music"), 0.3f);
  EXPECT_FLOAT_EQ(m.music().volume, 0.3f);
  sound.move(0.6f);
  EXPECT_FLOAT_EQ(s.getFloat("MY_Sound"), 0.6f);
  EXPECT_FLOAT_EQ(maxVolume(m), 0.6f);

  // The off switch acts in four places: it stores 4 in All_Sounds and 0 in MY_Sound, disables the
  // horn and takes the engine's volume cap to 0.
  gp.Sound_OFF();
  EXPECT_EQ(s.getInt("All_Sounds"), 4);
  EXPECT_FLOAT_EQ(s.getFloat("MY_Sound"), 0.0f);
  EXPECT_FALSE(gp.Horn->enabled());
  EXPECT_FLOAT_EQ(maxVolume(m), 0.0f);
  EXPECT_FLOAT_EQ(sound.value, 0.6f);  // the switches leave the slider where it is
  sound.move(0.8f);                    // the engine comes back, the horn stays off
  EXPECT_FLOAT_EQ(maxVolume(m), 0.8f);
  // The horn is still disabled after the slider move, so asking it to play must have no effect.
  gp.HornPlay();
  EXPECT_FALSE(gp.Horn->isPlaying());
  gp.Sound_ON();
  EXPECT_EQ(s.getInt("All_Sounds"), 3);
  EXPECT_FLOAT_EQ(s.getFloat("MY_Sound"), 1.0f);
  EXPECT_TRUE(gp.Horn->enabled());
  EXPECT_FLOAT_EQ(maxVolume(m), 1.0f);

  // Horn held and let go.
  gp.HornPlay();
  EXPECT_TRUE(gp.Horn->isPlaying());
  gp.HornPlayStop();
  EXPECT_FALSE(gp.Horn->isPlaying());

  // Volume sync follows the store every frame while on.
  gp.VolumeBool_True();
  // Written straight to the store, past the sliders, so only the volume sync can carry these
  // values to the music and the engine.
  s.setFloat("MY_music", 0.2f);
  s.setFloat("MY_Sound", 0.4f);
  m.run(0.05);
  EXPECT_FLOAT_EQ(m.music().volume, 0.2f);
  EXPECT_FLOAT_EQ(maxVolume(m), 0.4f);
  gp.VolumeBool_False();
  // With the sync off, 0.9 stays in the store and the music keeps 0.2. The check after MusicOFF
  // reads the same 0.9 to show that the switch wrote nothing.
  s.setFloat("MY_music", 0.9f);
  m.run(0.05);
  EXPECT_FLOAT_EQ(m.music().volume, 0.2f);

  // Music switches play and stop the manager's music and store nothing.
  gp.MusicPlay();
  EXPECT_TRUE(m.music().isPlaying());
  EXPECT_EQ(m.music().clip, "menuSound");
  gp.MusicOFF();
  EXPECT_FALSE(m.music().isPlaying());
  EXPECT_FLOAT_EQ(s.getFloat("MY_music"), 0.9f);

  // The scheme is process-wide, so ending on Steering also leaves the wheel selected for whatever
  // test runs next.
  gp.Touch();
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Buttons);
  gp.Steering();
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Wheel);
}

// Goes through the real buttons: opening the settings panel must turn volum_SM on and closing it
// must turn it off, with the steering choices pressed in between.
TEST(Mode1Sound, SettingsPanelTurnsTheVolumeSyncOnAndOff) {
  Mode1World m;
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  click(m, "pauseButton");
  m.run(7.1);
  click(m, "settingsButton");
  EXPECT_TRUE(m.gp().volum_SM);
  click(m, "touchButton");
  EXPECT_EQ(engine::DrivingControls::scheme(), engine::ControlScheme::Buttons);
  click(m, "steeringButton");
  click(m, "settingsClose");
  EXPECT_FALSE(m.gp().volum_SM);
  EXPECT_FALSE(m.byId("settingsPanel").activeSelf());
}

// ---------------------------------------------------------------- the open keys

struct TrafficCase {
  int value;
  bool acts;
};
class TrafficOk : public ::testing::TestWithParam<TrafficCase> {};

// The key is stored after launch but before the 7 s mark, when the level's traffic would appear.
// The rows 0 and 5 show that only 6 of the tried values acts.
TEST_P(TrafficOk, SixShowsTheTrafficAndTheBottomLeftBanner) {
  const auto [value, acts] = GetParam();
  Mode1World m(0, 1);
  ASSERT_TRUE(m.ok());
  m.w().store().setInt("Traffic_OK", value);
  m.run(7.1);
  EXPECT_EQ(m.gp().traffic[1]->activeSelf(), acts);
  EXPECT_FALSE(m.gp().traffic[0]->activeSelf());
  m.ads();
  m.gp().GamePuased_BUSS();
  m.run(2.1);
  // By 2.1 s the record holds the whole break in order: the hide at the press, the interstitial,
  // then the banners. The bottom-left one joins only when the key is 6.
  EXPECT_EQ(m.ads(), std::string("hide_banner_top,interstitial,banner_top") + (acts ? ",rect_bottom_left" : ""));
  m.gp().GameCompleteBS();
  EXPECT_EQ(m.ads(), acts ? "rect_bottom_left" : "");
}

INSTANTIATE_TEST_SUITE_P(Mode1, TrafficOk, ::testing::Values(TrafficCase{6, true}, TrafficCase{0, false}, TrafficCase{5, false}));

struct MusicCase {
  int value;
  bool playingBefore;
  bool playingAfter;
};
class MusicOn : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicOn, ThreeStartsFourStopsOnReplayNextAndTheWayHome) {
  const MusicCase c = GetParam();
  const int value = c.value;
  const bool before = c.playingBefore, after = c.playingAfter;
  Mode1World m(0, 0);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  m.w().store().setInt("MusicON", value);
  // Puts the music back to its starting state before each of the three calls, because the call
  // before may have changed it and would make the next check pass by itself.
  auto setMusic = [&] {
    if (before) game::SoundManager::instance().PlaymenuSound();
    else game::SoundManager::instance().StopMusic();
  };
  setMusic();
  // No time is run between the three calls, so the scene changes that ReplayBS and Next lead to do
  // not get in the way.
  m.gp().ReplayBS();  // at the press
  EXPECT_EQ(m.music().isPlaying(), after);
  setMusic();
  m.gp().Next();  // at the press
  EXPECT_EQ(m.music().isPlaying(), after);
  setMusic();
  m.gp().Delay_Home();  // the end of the way home (7 s after HOMEBS), with the load of "Main"
  EXPECT_EQ(m.music().isPlaying(), after);
}

// With 3 the music starts from silence and with 4 it stops while playing. With 0 it is left alone,
// which takes two rows, one from each starting state.
INSTANTIATE_TEST_SUITE_P(Mode1, MusicOn,
                         ::testing::Values(MusicCase{3, false, true}, MusicCase{4, true, false},
                                           MusicCase{0, true, true}, MusicCase{0, false, false}));

// ---------------------------------------------------------------- bad selections

struct BadChoice {
  // field is the text that must follow "[field " in the log. Vehicle 3 gives "Playerbus, index
  // 3]", while level -1 gives "Pos_Start]" with no index.
  int vehicle, level;
  std::string field;
};
class BadSelection : public ::testing::TestWithParam<BadChoice> {};

TEST_P(BadSelection, IsLoggedWithItsFieldAndTheLevelGoesOn) {
  const auto [v, n, field] = GetParam();
  Mode1World m(v, n);
  ASSERT_TRUE(m.ok());
  m.run(7.5);
  std::string log = m.log();
  EXPECT_NE(log.find(std::string("[field ") + field), std::string::npos) << log;
  // The controls still answer.
  m.gp().Cam_PNG();
  // One press moves the index from 0 to 1, which shows that the controller still works after the
  // logged error.
  EXPECT_EQ(m.gp().p, 1);
}

// The rows try the first level past the end, a negative level, and the first vehicle past the
// three buses.
INSTANTIATE_TEST_SUITE_P(Mode1, BadSelection,
                         ::testing::Values(BadChoice{0, mode1_test::mode1Levels(),
                                                     "Pos_Start, index " + std::to_string(mode1_test::mode1Levels()) + "]"},
                                           BadChoice{0, -1, "Pos_Start]"}, BadChoice{3, 0, "Playerbus, index 3]"}));
