#pragma once
// The vehicle package's on-screen driving controls: a steering wheel,
// left/right touch buttons or the tilt of the phone (one control scheme for
// the whole game), pedals, indicator buttons, horn and camera buttons.
// Presses feed the virtual axes "Horizontal" and "Vertical"; the indicator
// buttons switch the current vehicle's indicators and tell the game through
// the indicator hook.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class VehicleController;
class AudioSource;

// Tilt steers with the phone itself: the client reports how far it is tilted
// (setTilt) and neither the wheel nor the left/right buttons show.
enum class ControlScheme { Wheel, Buttons, Tilt };

// The indicator a button switched.
enum class IndicatorSide { Left, Right };


class DrivingControls : public Behaviour {
 public:
  // The scheme in effect: tilt only while the device has a motion sensor,
  // else the wheel stands in for it (a tilt choice kept from a phone, or made
  // before the browser's first orientation reading, waits for the sensor).
  static ControlScheme scheme();
  static void setScheme(ControlScheme s);
  // "wheel", "buttons" or "tilt".
  static const char* schemeName(ControlScheme s);
  // Whether the device has a motion sensor to steer with: the client says so
  // once it has had a real reading; none until then (and never natively).
  static bool tiltAvailable();
  static void setTiltAvailable(bool available);
  // Tilt inside this much of the centre steers straight: a phone is never
  // held perfectly level, and the bus should not wander with the hands.
  static constexpr float kTiltDeadZone = 0.06f;
  // What the game does when the player switches the left or the right
  // indicator (`on`: that side now blinks), such as keeping the press for
  // its rule checks. The game sets it; by default nothing happens.
  using IndicatorHook = std::function<void(World& world, IndicatorSide side, bool on)>;
  static IndicatorHook& indicatorHook();

  Ref<AudioSource> horn;       // optional: the horn the horn button plays
  ObjectRef wheelPanel;        // shown with the steering-wheel scheme
  ObjectRef buttonsPanel;      // shown with the touch-button scheme

  // The player's vehicle: the active vehicle controller marked as the player's.
  VehicleController* vehicle() const;

  // Indicator buttons.
  void IndicatorLeft();
  void IndicatorRight();
  void Hazard();
  // Held controls (press and release).
  void GasDown() { gas_ = true; }
  void GasUp() { gas_ = false; }
  void BrakeDown() { brake_ = true; }
  void BrakeUp() { brake_ = false; }
  void LeftDown() { left_ = true; }
  void LeftUp() { left_ = false; }
  void RightDown() { right_ = true; }
  void RightUp() { right_ = false; }
  void HornDown();
  void HornUp();
  // The steering wheel's turn, -1 (full left) to 1; the client sets it.
  void setWheel(float w) { wheel_ = std::clamp(w, -1.0f, 1.0f); }
  float wheel() const { return wheel_; }
  // The phone's tilt, -1 (full left) to 1, clamped; the client sets it.
  void setTilt(float t) { tilt_ = std::isnan(t) ? 0.0f : std::clamp(t, -1.0f, 1.0f); }
  float tilt() const { return tilt_; }
  // The steering the tilt gives: nothing inside the dead zone, then rising
  // from 0 to full lock over the rest, so leaving the dead zone has no jump.
  static float tiltSteer(float tilt);
  // Keyboard and gamepad, sampled by the client each frame.
  void setExternal(float steer, float throttle) { extSteer_ = steer; extThrottle_ = throttle; }

  void update() override;
  static void bind(ClassBuilder<DrivingControls>& b);

 private:
  bool gas_ = false, brake_ = false, left_ = false, right_ = false;
  float wheel_ = 0, tilt_ = 0, extSteer_ = 0, extThrottle_ = 0;
  ControlScheme shown_ = ControlScheme::Wheel;
  bool shownOnce_ = false;
};

}  // namespace engine
