// Presses as a player makes them, through the window's input router, on the
// headless world: buttons, blocking panels, sliders, the steering wheel,
// text fields with the on-screen keyboard, keyboard focus and the
// interstitial's close button. Also the fit of the reference canvas.
#include <gtest/gtest.h>

#include "client/ScreenMap.h"
#include "client/UiInput.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "support/TestWorld.h"

using namespace engine;
using client::UiInput;
using testing_support::SceneWorld;

namespace {

class Counter : public Behaviour {
 public:
  int32_t downs = 0, releases = 0, presses = 0, edits = 0, moves = 0;
  void Down() { ++downs; }
  void Release() { ++releases; }
  void Press() { ++presses; }
  void Edit() { ++edits; }
  void Move() { ++moves; }
  static void bind(ClassBuilder<Counter>& b) {
    b.op("Down", &Counter::Down).op("Release", &Counter::Release).op("Press", &Counter::Press).op("Edit", &Counter::Edit).op("Move", &Counter::Move);
  }
};
ENGINE_REGISTER_AS(Counter, "UiInputCounter")

// Reference-pixel rects (x, y, w, h) placed from the top left.
std::string rect(int x, int y, int w, int h, bool blocking = false) {
  return R"({"type": "UiRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0], "pos": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(, 0], "size": [)" + std::to_string(w) + ", " + std::to_string(h) + R"(, 0], "blocking": )" +
         (blocking ? "true" : "false") + "}";
}

const std::string kActions = R"("onDown": [{"on": "counter", "call": "Down"}], "onRelease": [{"on": "counter", "call": "Release"}],
                                "onPress": [{"on": "counter", "call": "Press"}])";

class UiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw.scene("A", R"({"objects": [
      {"id": "counter", "components": [{"type": "UiInputCounter"}]},
      {"id": "play", "name": "Play", "components": [)" + rect(100, 100, 200, 80) + R"(, {"type": "Button", )" + kActions + R"(}]},
      {"id": "off", "name": "Off", "components": [)" + rect(400, 100, 200, 80) + R"(, {"type": "Button", "interactable": false, )" + kActions + R"(}]},
      {"id": "volume", "name": "Volume", "components": [)" + rect(100, 300, 400, 40) + R"(, {"type": "Slider", "value": 0.5,
          "onChange": [{"on": "counter", "call": "Move"}]}]},
      {"id": "name", "name": "Name", "components": [)" + rect(700, 100, 300, 60) + R"(, {"type": "InputField", "characterLimit": 5,
          "onEdit": [{"on": "counter", "call": "Edit"}]}]},
      {"id": "controls", "name": "Controls", "components": [{"type": "DrivingControls", "wheelPanel": "wheelPanel"}],
       "children": [{"id": "wheelPanel", "components": [)" + rect(900, 400, 300, 300) + R"(],
                     "children": [{"id": "wheel", "name": "Wheel", "components": [)" + rect(0, 0, 300, 300) + R"(,
                                   {"type": "Image", "icon": "wheel"}]}]}]},
      {"id": "overlay", "name": "Overlay", "active": false, "components": [)" + rect(0, 0, 1280, 720, true) + R"(]}
    ]})");
    w = &sw.start("A");
    w->frame();
    counter = w->findById("counter")->get<Counter>();
  }
  void tap(int id, float x, float y) {
    in.pointerDown(*w, id, x, y);
    in.pointerUp(*w, id, x, y);
  }
  SceneWorld sw{{"A"}};
  World* w = nullptr;
  Counter* counter = nullptr;
  UiInput in;
};

TEST(ScreenMapTest, FitsTheReferenceCanvasAndMapsBothWays) {
  struct Case { int w, h; float scale, ox, oy; };
  for (Case c : {Case{1280, 720, 1, 0, 0}, Case{2560, 1440, 2, 0, 0}, Case{1920, 720, 1, 320, 0},
                 Case{1280, 1024, 1, 0, 152}, Case{640, 720, 0.5f, 0, 180}}) {
    auto m = client::ScreenMap::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(m.offsetX, c.ox);
    EXPECT_FLOAT_EQ(m.offsetY, c.oy);
    EXPECT_NEAR(m.toRefX(m.toWinX(640)), 640, 1e-3);
    EXPECT_NEAR(m.toRefY(m.toWinY(700)), 700, 1e-3);
  }
  auto m = client::ScreenMap::fit(1920, 720);
  EXPECT_FLOAT_EQ(m.toRefX(320), 0);  // the left bar ends where the canvas starts
  EXPECT_FLOAT_EQ(m.toRefX(1600), 1280);
  Rect r = m.toWin({100, 50, 200, 100});
  EXPECT_FLOAT_EQ(r.x, 420);
  EXPECT_FLOAT_EQ(r.w, 200);
}

TEST_F(UiInputTest, PressRunsOnDownReleaseRunsOnReleaseThenOnPressOnlyOverTheButton) {
  Button* play = w->findByName("Play")->get<Button>();
  in.pointerDown(*w, UiInput::kMouse, 150, 120);
  EXPECT_EQ(counter->downs, 1);
  EXPECT_TRUE(play->held());
  EXPECT_TRUE(in.pressed(*w->findByName("Play")));
  EXPECT_EQ(counter->presses, 0);
  in.pointerUp(*w, UiInput::kMouse, 160, 130);
  EXPECT_FALSE(play->held());
  EXPECT_EQ(counter->releases, 1);
  EXPECT_EQ(counter->presses, 1);

  // Let go away from the button: released, not pressed.
  in.pointerDown(*w, 7, 150, 120);
  in.pointerUp(*w, 7, 600, 600);
  EXPECT_EQ(counter->downs, 2);
  EXPECT_EQ(counter->releases, 2);
  EXPECT_EQ(counter->presses, 1);

  // A button that is not interactable takes the press and does nothing.
  tap(UiInput::kMouse, 450, 120);
  EXPECT_EQ(counter->downs, 2);
  EXPECT_EQ(counter->presses, 1);
}

TEST_F(UiInputTest, ABlockingPanelTakesThePressesOnIt) {
  w->findByName("Overlay")->setActive(true);
  tap(UiInput::kMouse, 150, 120);
  tap(UiInput::kMouse, 300, 320);
  EXPECT_EQ(counter->downs, 0);
  EXPECT_EQ(counter->presses, 0);
  EXPECT_EQ(counter->moves, 0);
  EXPECT_TRUE(UiInput::focusable(*w).empty());
  w->findByName("Overlay")->setActive(false);
  tap(UiInput::kMouse, 150, 120);
  EXPECT_EQ(counter->presses, 1);
}

TEST_F(UiInputTest, TwoFingersHoldTwoControlsAtOnceAndTheFirstIsThePrimaryPointer) {
  in.pointerDown(*w, 1, 150, 120);        // the button
  in.pointerDown(*w, 2, 1050, 420);       // the wheel's rim, at the top
  in.pointerMove(*w, 2, 1200, 550, 30);   // round to the right side: a quarter turn clockwise
  in.pointerMove(*w, 1, 152, 121, 20);
  in.frame(*w, 1.0f / 60);
  EXPECT_TRUE(w->input().pointerDown);
  EXPECT_TRUE(w->input().pointerHeld);
  EXPECT_FLOAT_EQ(w->input().mouseX, 2.0f);  // only the primary finger moves "Mouse X"
  auto* dc = w->findByName("Controls")->get<DrivingControls>();
  EXPECT_NEAR(dc->wheel(), 90.0f / client::kWheelMaxDegrees, 0.05f);
  EXPECT_TRUE(w->findByName("Play")->get<Button>()->held());

  in.pointerUp(*w, 1, 150, 120);
  EXPECT_EQ(counter->presses, 1);
  in.frame(*w, 1.0f / 60);
  EXPECT_FALSE(w->input().pointerDown);
  EXPECT_FALSE(w->input().pointerHeld);  // the second finger does not become the primary
  // Turned past the lock it stops there; once let go it springs back to the middle.
  for (int i = 0; i < 8; ++i) {
    in.pointerMove(*w, 2, 1050, 700, 0);
    in.pointerMove(*w, 2, 910, 550, 0);
    in.pointerMove(*w, 2, 1050, 410, 0);
    in.pointerMove(*w, 2, 1190, 550, 0);
  }
  in.frame(*w, 1.0f / 60);
  EXPECT_FLOAT_EQ(dc->wheel(), 1.0f);
  in.pointerUp(*w, 2, 1190, 550);
  for (int i = 0; i < 60; ++i) in.frame(*w, 1.0f / 60);
  EXPECT_FLOAT_EQ(dc->wheel(), 0.0f);
}

TEST_F(UiInputTest, SlidersFollowTheDragWithinTheirRange) {
  auto* s = w->findByName("Volume")->get<Slider>();
  in.pointerDown(*w, UiInput::kMouse, 200, 320);
  EXPECT_NEAR(s->value, 0.25f, 1e-4);
  in.pointerMove(*w, UiInput::kMouse, 900, 900, 700);  // far beyond the end: clamped
  EXPECT_FLOAT_EQ(s->value, 1.0f);
  in.pointerMove(*w, UiInput::kMouse, 900, 320, 0);   // no change, no action
  in.pointerUp(*w, UiInput::kMouse, 900, 320);
  EXPECT_EQ(counter->moves, 2);
}

TEST_F(UiInputTest, TextFieldsTakeTypingAndTheOnScreenKeyboard) {
  auto* f = w->findByName("Name")->get<InputField>();
  tap(UiInput::kMouse, 800, 120);
  ASSERT_EQ(in.editing(), f);
  EXPECT_TRUE(in.keyboardVisible());
  in.typeText(*w, "Jo");
  auto keys = in.keyboardKeys();
  auto press = [&](const std::string& label) {
    for (auto& k : in.keyboardKeys())
      if (k.label == label) return tap(UiInput::kMouse, k.rect.cx(), k.rect.cy());
    FAIL() << "no key " << label;
  };
  press("Shift");
  press("E");     // shifted once, then lower case again
  press("y");
  EXPECT_EQ(f->text, "JoEy");
  press("Del");
  EXPECT_EQ(f->text, "JoE");
  in.typeText(*w, "\xC3\xA9\xC3\xA9");  // two two-byte letters: only whole characters fit the limit of 5 bytes
  EXPECT_EQ(f->text, "JoE\xC3\xA9");
  in.backspace(*w);
  EXPECT_EQ(f->text, "JoE");
  EXPECT_EQ(counter->edits, 6);
  press("Done");
  EXPECT_FALSE(in.keyboardVisible());
  // Presses beneath the keyboard do not reach the scene while it is up.
  tap(UiInput::kMouse, 800, 120);
  tap(UiInput::kMouse, 300, 500);  // on a key: types
  EXPECT_TRUE(in.keyboardVisible());
  EXPECT_EQ(counter->moves, 0);
  tap(UiInput::kMouse, 150, 120);  // outside the keyboard: closes it and presses
  EXPECT_FALSE(in.keyboardVisible());
  EXPECT_EQ(counter->presses, 1);
}

TEST_F(UiInputTest, KeyboardFocusMovesOverPressableControlsAndPressesThem) {
  auto list = UiInput::focusable(*w);
  ASSERT_EQ(list.size(), 2u);  // Play and Name; Off is not interactable
  in.focusNext(*w, false);
  EXPECT_EQ(in.focused(), w->findByName("Play"));
  in.activateDown(*w);
  in.activateDown(*w);  // key repeat
  EXPECT_EQ(counter->downs, 1);
  in.activateUp(*w);
  EXPECT_EQ(counter->presses, 1);
  in.focusNext(*w, false);
  EXPECT_EQ(in.focused(), w->findByName("Name"));
  in.focusNext(*w, false);
  EXPECT_EQ(in.focused(), w->findByName("Play"));
  in.focusNext(*w, true);
  EXPECT_EQ(in.focused(), w->findByName("Name"));
  in.activateDown(*w);
  EXPECT_TRUE(in.keyboardVisible());
  EXPECT_TRUE(in.escape(*w));
  EXPECT_FALSE(in.keyboardVisible());
  // A focused control that goes away loses the focus.
  in.focusNext(*w, true);
  w->findByName("Play")->setActive(false);
  in.frame(*w, 1.0f / 60);
  EXPECT_EQ(in.focused(), nullptr);
}

TEST_F(UiInputTest, TheInterstitialCoversEverythingButItsCloseButton) {
  w->ads().preload();
  for (int i = 0; i < 70; ++i) w->frame();
  w->ads().showInterstitial();
  ASSERT_TRUE(w->ads().interstitialShowing());
  tap(UiInput::kMouse, 150, 120);
  EXPECT_EQ(counter->downs, 0);
  Rect close = client::overlay::interstitialClose();
  in.pointerDown(*w, UiInput::kMouse, close.cx(), close.cy());
  EXPECT_TRUE(in.closePressed());
  in.pointerUp(*w, UiInput::kMouse, close.cx(), close.cy());
  EXPECT_FALSE(w->ads().interstitialShowing());
  tap(UiInput::kMouse, 150, 120);
  EXPECT_EQ(counter->presses, 1);
}

// The keys that stand for on-screen controls (Escape backing out, C for the
// camera) press them by name, as a tap would.
TEST(UiInputKeysTest, BackingOutPressesTheFirstOfResumePauseBackCloseThatCanBePressed) {
  SceneWorld sw{{"K"}};
  auto button = [](const std::string& id, int x, const std::string& call, bool interactable = true) {
    return R"({"id": ")" + id + R"(", "components": [)" + rect(x, 20, 100, 60) + R"(, {"type": "Button", "interactable": )" +
           (interactable ? "true" : "false") + R"(, "onPress": [{"on": "counter", "call": ")" + call + R"("}]}]})";
  };
  sw.scene("K", R"({"objects": [
    {"id": "counter", "components": [{"type": "UiInputCounter"}]},
    )" + button("pauseButton", 20, "Down") + R"(,
    )" + button("camPNG", 140, "Move") + R"(,
    )" + button("CameraButton", 260, "Edit") + R"(,
    {"id": "panel", "active": false, "components": [)" + rect(0, 0, 1280, 720, true) + R"(], "children": [
      )" + button("settingsClose", 500, "Release") + R"(,
      )" + button("resumeButton", 700, "Press", false) + R"(]}
  ]})");
  World& w = sw.start("K");
  w.frame();
  auto* counter = w.findById("counter")->get<Counter>();

  // Driving: the pause button.
  EXPECT_TRUE(UiInput::goBack(w));
  EXPECT_EQ(counter->downs, 1);
  // A panel over it: the pause button is covered, the disabled resume passed
  // over, and the panel's close button pressed.
  w.findById("panel")->setActive(true);
  EXPECT_TRUE(UiInput::goBack(w));
  EXPECT_EQ(counter->downs, 1);
  EXPECT_EQ(counter->releases, 1);
  EXPECT_EQ(counter->presses, 0);
  // Once resume can be pressed, it goes first.
  w.findById("resumeButton")->get<Button>()->interactable = true;
  EXPECT_TRUE(UiInput::goBack(w));
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(counter->releases, 1);
  // The camera key: names hold "cam" in any case, the indicator ("png") is left alone.
  w.findById("panel")->setActive(false);
  EXPECT_TRUE(UiInput::pressNamed(w, "cam", "png"));
  EXPECT_EQ(counter->edits, 1);
  EXPECT_EQ(counter->moves, 0);
  EXPECT_FALSE(UiInput::pressNamed(w, "horn"));
}

TEST_F(UiInputTest, HeldPressesSurviveTheirButtonGoingAway) {
  in.pointerDown(*w, UiInput::kMouse, 150, 120);
  w->destroy(w->findByName("Play"));
  w->frame();
  in.pointerUp(*w, UiInput::kMouse, 150, 120);
  EXPECT_EQ(counter->releases, 0);
  EXPECT_EQ(counter->presses, 0);
  in.frame(*w, 1.0f / 60);
  EXPECT_FALSE(w->input().pointerHeld);
}

}  // namespace
