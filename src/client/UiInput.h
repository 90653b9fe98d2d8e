#pragma once
// Turns pointer presses (mouse, touch), the keyboard and a gamepad into
// presses of the scene's controls, the same way for all of them: a press
// runs a button's onDown, its release onRelease and then onPress when it
// lets go over the button; blocking panels take the presses on them. Also
// drags sliders and the steering wheel, edits input fields (physical typing
// and the on-screen keyboard) and closes the on-screen interstitial advert.
// Works in reference pixels (see ScreenMap) and knows nothing of SDL.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/AdSlots.h"
#include "engine/ui/UiRect.h"

namespace engine {
class World;
class Object;
class DrivingControls;
class InputField;
}  // namespace engine

namespace client {

// The steering wheel's lock: a full turn of the drawn wheel this many
// degrees either way is full steering.
constexpr float kWheelMaxDegrees = 180.0f;
// How fast the wheel springs back to the middle once let go (degrees/s).
constexpr float kWheelReturnSpeed = 540.0f;

// Client-drawn parts of the screen, in reference pixels.
namespace overlay {
inline engine::Rect bannerTop() { return engine::adslots::kBannerTop; }
inline engine::Rect rectBottomLeft() { return engine::adslots::kRectBottomLeft; }
inline engine::Rect interstitialClose() { return {1280 - 84, 20, 64, 64}; }
}  // namespace overlay

// The word in the name of the level's recover control (put the bus back on
// its route): the R key and pressing the gamepad's right stick press it.
inline constexpr const char* kRecoverControl = "recover";

struct KeyboardKey {
  enum Kind { Char, Backspace, Space, Shift, Done };
  Kind kind = Char;
  std::string label;  // what the key shows
  std::string text;   // what it types (Char)
  engine::Rect rect;
};

class UiInput {
 public:
  static constexpr int kMouse = -1;

  // --- pointers (touch ids or kMouse), reference pixels ---
  void pointerDown(engine::World& w, int id, float x, float y);
  void pointerMove(engine::World& w, int id, float x, float y, float dxWindowPixels);
  void pointerUp(engine::World& w, int id, float x, float y);
  // Every pointer let go (focus lost, scene changed under the fingers).
  void cancelAll(engine::World& w);

  // --- keyboard ---
  // Tab / Shift-Tab: moves the focus over the pressable buttons on screen.
  void focusNext(engine::World& w, bool backwards);
  // Enter / Space (or the gamepad's A) on the focused control.
  void activateDown(engine::World& w);
  void activateUp(engine::World& w);
  // Escape: closes the interstitial, the on-screen keyboard, or drops the focus.
  // True when it did something.
  bool escape(engine::World& w);
  // Presses the first button on screen whose name holds `word` (any case)
  // and not `unless`, as a tap would: buttons that are inactive, not
  // interactable or under a blocking panel are passed over. False when none
  // could be pressed. For the keys that stand for on-screen controls.
  static bool pressNamed(engine::World& w, const std::string& word, const std::string& unless = "");
  // Escape when nothing is open over the game, and a gamepad's B: back out
  // of what shows, by pressing the first of its resume, pause, back and
  // close buttons that can be pressed.
  static bool goBack(engine::World& w);
  engine::Object* focused() const { return focus_.get(); }

  // --- text editing ---
  engine::InputField* editing() const;
  void typeText(engine::World& w, const std::string& utf8);
  void backspace(engine::World& w);
  void finishEditing();
  bool keyboardVisible() const { return editing() != nullptr; }
  std::vector<KeyboardKey> keyboardKeys() const;
  bool shift() const { return shift_; }
  // The key held down on the on-screen keyboard (for its pressed look).
  int heldKey() const { return heldKey_; }

  // --- per frame (step 1) ---
  // Springs the wheel back when no pointer holds it, and feeds the pointer
  // state ("Mouse X", down this frame, held) to the world's input.
  void frame(engine::World& w, float dt);

  // --- what the renderer asks ---
  bool pressed(const engine::Object& o) const;
  // The steering wheel's drawn angle in degrees for that wheel object.
  float wheelDegrees(const engine::Object& wheel) const;
  bool closePressed() const { return closeHeld_; }

  // The topmost active steering wheel (an image with icon "wheel") at a point.
  static engine::Object* wheelAt(const engine::World& w, float x, float y);
  // The driving controls a wheel object belongs to: the one whose wheel panel
  // holds it, else the first active one.
  static engine::DrivingControls* controlsFor(const engine::World& w, const engine::Object* wheel);
  // The buttons Tab moves over, in scene order.
  static std::vector<engine::Object*> focusable(const engine::World& w);

 private:
  enum class Grab { None, Swallowed, Button, Slider, Field, Wheel, Key, Close };
  struct Pointer {
    Grab grab = Grab::None;
    engine::ObjectRef target;
    int key = -1;
    float lastAngle = 0;
  };
  void press(engine::World& w, Pointer& p, float x, float y);
  void release(engine::World& w, Pointer& p, float x, float y);
  void dragSlider(engine::Object& o, float x);
  void dragWheel(engine::World& w, Pointer& p, float x, float y);
  void typeKey(engine::World& w, const KeyboardKey& k);

  std::map<int, Pointer> pointers_;
  int primary_ = 0;  // the pointer that counts as the primary button; 0: none
  bool primaryHeld_ = false, primaryDownThisFrame_ = false;
  float mouseXAccum_ = 0;

  engine::ObjectRef focus_;
  bool focusHeld_ = false;
  engine::ObjectRef editing_;
  bool shift_ = false;
  int heldKey_ = -1;
  bool closeHeld_ = false;

  engine::ObjectRef wheel_;  // the wheel being turned, or last turned
  float wheelAngle_ = 0;
  bool wheelHeld_ = false;
};

}  // namespace client
