// Tilt steering in the three modes' levels: the TILT button beside the
// steering choices shows only where the device has a motion sensor, the
// choice is kept in the store and comes back at the next level's start, and
// choosing the wheel or the buttons ends it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/Launch.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "sim/vehicle/DrivingControls.h"
#include "state/Keys.h"
#include "state/Selections.h"
#include "support/TestWorld.h"

using engine::ControlScheme;
using engine::DrivingControls;
using testing_support::runSeconds;

namespace {

struct Level {
  const char* scene;
  const char* controller;
  int32_t* levelNo;
  int level;
  // Brings up, as a player would, the panel that holds the TILT button.
  std::function<void(engine::World&)> openSettings;
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.scene; }

std::string pressed(engine::World& w, const std::string& id) {
  engine::Object* o = w.findById(id);
  if (!o) return "no object " + id;
  return engine::ui::click(w, *o);
}

const Level kLevels[] = {
    {"Mode1", "GamePlayeBusss", &game::selections::levelMode1, 0,
     [](engine::World& w) {
       runSeconds(w, 8);  // the loading panel, then the intro
       ASSERT_EQ(pressed(w, "pauseButton"), "");
       runSeconds(w, 7.2);  // the ad break, then the pause panel
       ASSERT_EQ(pressed(w, "settingsButton"), "");
     }},
    {"Mode2", "GamePlayeBusssMOde2", &game::selections::levelMode2, 3,
     [](engine::World& w) {
       runSeconds(w, 4.5);  // the loading panel
       ASSERT_EQ(pressed(w, "pauseButton"), "");
       runSeconds(w, 7.2);
       ASSERT_TRUE(w.findById("panelPause")->activeInHierarchy());
     }},
    {"Mode3", "GamePlay_M3", &game::selections::levelMode3, 0,
     [](engine::World& w) {
       runSeconds(w, 2);
       ASSERT_EQ(engine::ui::click(w, w.findById("instPanel0")->child(0)), "");  // DRIVE
       runSeconds(w, 1);  // the driving display
       ASSERT_EQ(pressed(w, "pauseButton"), "");
       runSeconds(w, 2.2);  // the ad break, then the pause panel with the settings
       ASSERT_TRUE(w.findById("pausePanel")->activeInHierarchy());
     }},
};

class TiltSteering : public ::testing::TestWithParam<Level> {
 protected:
  std::unique_ptr<engine::World> w;

  void SetUp() override {
    // A new run of the game, whatever a test before this one in the process
    // left of the process-wide steering choice.
    game::selections::reset();
    DrivingControls::setScheme(ControlScheme::Wheel);
    DrivingControls::setTiltAvailable(false);
    *GetParam().levelNo = GetParam().level;
    std::string err;
    game::LaunchOptions o;
    o.memoryStore = true;
    w = game::launch(o, err);
    ASSERT_TRUE(w) << err;
  }
  void TearDown() override {
    w.reset();
    game::selections::reset();
    DrivingControls::setScheme(ControlScheme::Wheel);
    DrivingControls::setTiltAvailable(false);
  }

  // Starts the level, as the level list or the next-level button would.
  void startLevel() {
    w->loadScene(GetParam().scene);
    ASSERT_TRUE(game::runUntilLoaded(*w, GetParam().scene)) << w->lastLoadError();
  }
  // A new run of the game: the scheme is back to its launch value.
  void newRun() { DrivingControls::setScheme(ControlScheme::Wheel); }

  engine::Behaviour& controller() {
    for (engine::Behaviour* b : w->findAll<engine::Behaviour>())
      if (b->className() == GetParam().controller) return *b;
    throw std::runtime_error("no controller");
  }
  void call(const char* op) { ASSERT_TRUE(w->callOperation(controller(), op, {})) << w->lastError(); }
  engine::Object& tiltButton() { return *w->findById("tiltButton"); }
  engine::Store& store() { return w->store(); }
  int stored() { return store().getInt(game::keys::kTiltSteering, -1); }
  // Which steering panels the driving controls show: "wheel", "buttons" or "none".
  std::string panelShown() {
    DrivingControls& c = *w->findFirst<DrivingControls>();
    const bool wheel = c.wheelPanel->activeSelf(), buttons = c.buttonsPanel->activeSelf();
    if (wheel && buttons) return "both";
    return wheel ? "wheel" : buttons ? "buttons" : "none";
  }
};

TEST_P(TiltSteering, WithoutASensorTheTiltButtonStaysHiddenAndTiltChangesNothing) {
  startLevel();
  GetParam().openSettings(*w);
  EXPECT_FALSE(tiltButton().activeSelf());
  EXPECT_NE(engine::ui::click(*w, tiltButton()), "");
  call("Tilt");
  w->frame();
  EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Wheel);
  EXPECT_FALSE(store().hasKey(game::keys::kTiltSteering));
  EXPECT_EQ(panelShown(), "wheel");
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

TEST_P(TiltSteering, WithASensorTiltIsChosenKeptAndBackAtTheNextLevelStart) {
  startLevel();
  GetParam().openSettings(*w);
  EXPECT_FALSE(tiltButton().activeSelf());
  // The browser's first reading arrives: the button shows beside the others.
  DrivingControls::setTiltAvailable(true);
  w->frame();
  ASSERT_TRUE(tiltButton().activeSelf());
  ASSERT_EQ(engine::ui::click(*w, tiltButton()), "");
  EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Tilt);
  EXPECT_EQ(stored(), game::keys::kTiltChosen);
  w->frame();
  EXPECT_EQ(panelShown(), "none");

  newRun();
  startLevel();
  EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Tilt);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

TEST_P(TiltSteering, TheWheelOrTheButtonsEndTheTiltChoice) {
  DrivingControls::setTiltAvailable(true);
  struct Case {
    const char* op;
    ControlScheme scheme;
    const char* panel;
  };
  for (const Case& k : {Case{"Steering", ControlScheme::Wheel, "wheel"}, Case{"Touch", ControlScheme::Buttons, "buttons"}}) {
    startLevel();
    call("Tilt");
    ASSERT_EQ(stored(), game::keys::kTiltChosen);
    call(k.op);
    EXPECT_EQ(stored(), game::keys::kTiltNotChosen) << k.op;
    EXPECT_EQ(DrivingControls::scheme(), k.scheme) << k.op;
    // The next level starts as the game does without tilt: the scheme in use.
    startLevel();
    EXPECT_EQ(DrivingControls::scheme(), k.scheme) << k.op;
    GetParam().openSettings(*w);
    EXPECT_EQ(panelShown(), k.panel) << k.op;
  }
  // A new run without a tilt choice starts on the wheel.
  newRun();
  startLevel();
  EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Wheel);
  EXPECT_EQ(w->log().errorCount(), 0u) << w->lastError();
}

TEST_P(TiltSteering, TiltKeptFromASensorSteersByTheWheelWhereThereIsNone) {
  store().setInt(game::keys::kTiltSteering, game::keys::kTiltChosen);
  startLevel();
  GetParam().openSettings(*w);
  EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Wheel);
  EXPECT_EQ(panelShown(), "wheel");
  EXPECT_FALSE(tiltButton().activeSelf());
  EXPECT_EQ(stored(), game::keys::kTiltChosen);  // kept for the phone
  // In the browser the first reading may come after the level started.
  DrivingControls::setTiltAvailable(true);
  w->frame();
  EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Tilt);
  EXPECT_EQ(panelShown(), "none");
  EXPECT_TRUE(tiltButton().activeSelf());
}

TEST_P(TiltSteering, AStoredValueOtherThanChosenIsNoTiltChoice) {
  DrivingControls::setTiltAvailable(true);
  for (int v : {game::keys::kTiltNotChosen, 2, -1}) {
    store().setInt(game::keys::kTiltSteering, v);
    DrivingControls::setScheme(ControlScheme::Tilt);
    startLevel();
    EXPECT_EQ(DrivingControls::scheme(), ControlScheme::Wheel) << v;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TiltSteering, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<Level>& i) { return std::string(i.param.scene); });

}  // namespace
