// The settings show which side is set, read from where each setting lives
// every time they are on screen: after a press, when their panel opens
// again, in another scene, and after the game is started again on the same
// store. The volume sliders show the stored volume whenever they appear.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "components/SettingSwitch.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "state/SoundManager.h"
#include "support/TestWorld.h"

namespace {

using game::SettingSwitch;

// The game on a store file of its own, started again as a player starts it
// again: the last run ends (its store committed) and a new one launches.
struct Player {
  testing_support::TempDir dir;
  std::unique_ptr<engine::World> world;

  ~Player() { newRun(); }

  // `scene` after the launch, with the level (if it is one) handed over to
  // the player: its opening, loading and instructions over.
  engine::World& start(const std::string& scene, double settle = 0) {
    newRun();
    {
      // A player who has saved a name: the menu opens without its entry.
      engine::Store store(dir.path() / "store.db");
      store.setInt(game::keys::kNameEntry, game::keys::kNameSaved);
      store.commit();
    }
    std::string error;
    world = game::launch({.store = dir.path() / "store.db", .scene = scene}, error);
    if (!world) throw std::runtime_error("the game did not start at " + scene + ": " + error);
    frames(2);
    testing_support::runSeconds(*world, settle);
    return *world;
  }

  engine::Object& at(const std::string& id) {
    engine::Object* o = world->findById(id);
    if (!o) throw std::runtime_error("no object '" + id + "'");
    return *o;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame();
  }
  // Presses a control as a player would; empty when it took the press.
  std::string click(const std::string& id) {
    std::string refused = engine::ui::click(*world, at(id));
    frames(1);
    return refused;
  }
  void show(const std::string& id, bool on = true) {
    at(id).setActive(on);
    frames(1);
  }
  void showAll(const std::vector<const char*>& ids) {
    for (const char* id : ids) at(id).setActive(true);
    frames(1);
  }
  // A side set keeps its own colour; one not set is dimmed to the slate.
  bool lit(const std::string& id) {
    engine::Object& o = at(id);
    if (auto* image = o.get<engine::Image>()) return !(image->color == SettingSwitch::kDimmedFill);
    return !(o.need<engine::UiRect>().color == SettingSwitch::kDimmedFill);
  }
  float slider(const std::string& id) { return at(id).need<engine::Slider>().value; }

 private:
  // What a new process starts with: no selections, the wheel.
  void newRun() {
    world.reset();
    game::selections::reset();
    engine::DrivingControls::setScheme(engine::ControlScheme::Wheel);
  }
};

}  // namespace

TEST(SettingSwitch, TheMenuSettingsLightTheSideSetAndTheTrafficOutlivesARestart) {
  struct Row {
    const char* on;
    const char* off;
    bool kept;  // stored: it outlives the run; the sound switches do not
  };
  const Row rows[] = {{"setting0_on", "setting0_off", false},  // the clicks
                      {"setting1_on", "setting1_off", false},  // the music
                      {"setting2_on", "setting2_off", false},  // every sound
                      {"setting3_on", "setting3_off", true}};  // the traffic
  Player p;
  p.start(game::scenes::kMain);
  ASSERT_EQ(p.click("mainBtn0"), "");  // SETTINGS
  // A fresh game: every sound on, the traffic off until it is turned on.
  for (const Row& r : rows) {
    const bool on = !r.kept;
    EXPECT_EQ(p.lit(r.on), on) << r.on;
    EXPECT_EQ(p.lit(r.off), !on) << r.off;
  }
  for (const Row& r : rows) {
    ASSERT_EQ(p.click(r.on == rows[3].on ? r.on : r.off), "") << r.on;
  }
  for (const Row& r : rows) {
    const bool on = r.kept;  // the traffic turned on, the sounds off
    EXPECT_EQ(p.lit(r.on), on) << r.on;
    EXPECT_EQ(p.lit(r.off), !on) << r.off;
  }
  // Closed and opened again: the same.
  ASSERT_EQ(p.click("settingsClose"), "");
  ASSERT_EQ(p.click("mainBtn0"), "");
  EXPECT_TRUE(p.lit("setting3_on"));
  EXPECT_TRUE(p.lit("setting1_off"));

  // The game started again on the same store: the traffic is still on; the
  // sound switches are back on, as nothing keeps them.
  p.start(game::scenes::kMain);
  ASSERT_EQ(p.click("mainBtn0"), "");
  for (const Row& r : rows) {
    EXPECT_TRUE(p.lit(r.on)) << r.on;
    EXPECT_FALSE(p.lit(r.off)) << r.off;
  }
  EXPECT_EQ(p.world->store().getInt(game::keys::kTraffic), game::keys::kTrafficOn);
}

// Modes 1 and 2 keep their settings in the same places and names.
struct LevelSettings {
  const char* scene;
  std::vector<const char*> panel;  // where the switches and sliders are, outermost first
};

// Seconds until a level of each mode is the player's to drive.
constexpr double kLevelStarted = 10;

class LevelSwitches : public testing::TestWithParam<LevelSettings> {};

TEST_P(LevelSwitches, TheGameSoundShowsAsStoredAfterARestartAndTheSteeringAsInUse) {
  const LevelSettings& s = GetParam();
  Player p;
  p.start(s.scene, kLevelStarted);
  p.showAll(s.panel);
  EXPECT_TRUE(p.lit("soundOnButton"));
  EXPECT_FALSE(p.lit("soundOffButton"));
  ASSERT_EQ(p.click("musicOnButton"), "");
  EXPECT_TRUE(p.lit("musicOnButton"));
  EXPECT_FALSE(p.lit("musicOffButton"));
  EXPECT_TRUE(p.lit("steeringButton"));
  EXPECT_FALSE(p.lit("touchButton"));

  ASSERT_EQ(p.click("soundOffButton"), "");
  ASSERT_EQ(p.click("musicOffButton"), "");
  ASSERT_EQ(p.click("touchButton"), "");
  EXPECT_FALSE(p.lit("soundOnButton"));
  EXPECT_TRUE(p.lit("soundOffButton"));
  EXPECT_FALSE(p.lit("musicOnButton"));
  EXPECT_TRUE(p.lit("musicOffButton"));
  EXPECT_FALSE(p.lit("steeringButton"));
  EXPECT_TRUE(p.lit("touchButton"));

  // Started again and the level entered again: the game sound is off, as
  // the store keeps it; the steering is the wheel a new run starts with.
  p.start(s.scene, kLevelStarted);
  p.showAll(s.panel);
  EXPECT_EQ(p.world->store().getInt(game::keys::kAllSounds), game::keys::kAllSoundsOff);
  EXPECT_FALSE(p.lit("soundOnButton"));
  EXPECT_TRUE(p.lit("soundOffButton"));
  EXPECT_TRUE(p.lit("steeringButton"));
  EXPECT_FALSE(p.lit("touchButton"));
  ASSERT_EQ(p.click("soundOnButton"), "");
  EXPECT_TRUE(p.lit("soundOnButton"));
  EXPECT_FALSE(p.lit("soundOffButton"));
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelSwitches,
                         testing::Values(LevelSettings{game::scenes::kMode1, {"pausePanel", "settingsPanel"}},
                                         LevelSettings{game::scenes::kMode2, {"panelPause"}}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(StoredVolume, TheSlidersShowTheStoredVolumeInEverySceneAndStayPutWhileShown) {
  Player p;
  p.start(game::scenes::kMode1, kLevelStarted);
  p.showAll({"pausePanel", "settingsPanel"});
  p.at("musicSlider").need<engine::Slider>().move(0.3f);
  p.at("soundSlider").need<engine::Slider>().move(0.25f);
  p.frames(1);
  EXPECT_FLOAT_EQ(p.world->store().getFloat(game::keys::kMusicVolume), 0.3f);

  // Mode 2's sliders, whose scene puts them at full, show what was stored.
  p.world->loadScene(game::scenes::kMode2);
  p.frames(2);
  testing_support::runSeconds(*p.world, kLevelStarted);
  p.show("panelPause");
  EXPECT_FLOAT_EQ(p.slider("musicSlider"), 0.3f);
  EXPECT_FLOAT_EQ(p.slider("soundSlider"), 0.25f);
  // The sound switch stores full volume but leaves the slider where it is
  // while it shows; opened again, the slider shows the stored volume.
  ASSERT_EQ(p.click("soundOnButton"), "");
  p.frames(2);
  EXPECT_FLOAT_EQ(p.slider("soundSlider"), 0.25f);
  p.show("panelPause", false);
  p.show("panelPause");
  EXPECT_FLOAT_EQ(p.slider("soundSlider"), 1.0f);
  EXPECT_FLOAT_EQ(p.slider("musicSlider"), 0.3f);
}

// Mode 3's pause panel, where its settings are: the level's instructions
// closed with DRIVE, then the pause button and its ad break.
void pauseMode3(Player& p) {
  testing_support::runSeconds(*p.world, kLevelStarted);
  ASSERT_EQ(engine::ui::click(*p.world, p.at("instPanel0").child(0)), "");
  testing_support::runSeconds(*p.world, 3);
  ASSERT_TRUE(p.at("gameHud").activeInHierarchy());
  ASSERT_EQ(p.click("pauseButton"), "");
  testing_support::runSeconds(*p.world, 2.2);
  ASSERT_TRUE(p.at("pausePanel").activeInHierarchy());
}

// Mode 3's pairs light what is set: the music as it plays, the sound as the
// level switches the horn, the steering in use, chosen there or elsewhere.
TEST(SettingSwitch, Mode3LightsWhatIsSet) {
  Player p;
  p.start(game::scenes::kMode3);
  pauseMode3(p);
  game::SoundManager::instance().PlayGameMusic();
  p.frames(1);
  EXPECT_TRUE(p.lit("MusicOn"));
  EXPECT_FALSE(p.lit("MusicOff"));
  EXPECT_TRUE(p.lit("SoundOn"));
  EXPECT_FALSE(p.lit("SoundOff"));
  ASSERT_EQ(p.click("MusicOff"), "");
  EXPECT_FALSE(p.lit("MusicOn"));
  EXPECT_TRUE(p.lit("MusicOff"));
  ASSERT_EQ(p.click("SoundOff"), "");
  EXPECT_FALSE(p.lit("SoundOn"));
  EXPECT_TRUE(p.lit("SoundOff"));
  EXPECT_TRUE(p.lit("SteeringMode"));
  EXPECT_FALSE(p.lit("TouchMode"));
  // The steering chosen elsewhere (another level's settings): the pair follows.
  engine::DrivingControls::setScheme(engine::ControlScheme::Buttons);
  p.frames(1);
  EXPECT_FALSE(p.lit("SteeringMode"));
  EXPECT_TRUE(p.lit("TouchMode"));
  // The level entered again: the sound is on again (Mode 3 keeps it in the
  // bus and the horn, not in the store), the music as it plays.
  p.world->loadScene(game::scenes::kMode3);
  p.frames(2);
  pauseMode3(p);
  EXPECT_TRUE(p.lit("SoundOn"));
  EXPECT_FALSE(p.lit("SoundOff"));
  EXPECT_EQ(p.lit("MusicOn"), game::SoundManager::instance().music().isPlaying());
  EXPECT_NE(p.lit("MusicOn"), p.lit("MusicOff"));
}
