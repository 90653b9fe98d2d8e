#pragma once
// The vehicle package's on-screen driving controls: a steering wheel or
// left/right touch buttons (one control scheme for the whole game, not
// stored), pedals, indicator buttons, horn and camera buttons. Presses feed
// the virtual axes "Horizontal" and "Vertical"; the indicator buttons switch
// the current vehicle's indicators and record the press in the store.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class VehicleController;
class AudioSource;

enum class ControlScheme { Wheel, Buttons };

class DrivingControls : public Behaviour {
 public:
  static ControlScheme scheme();
  static void setScheme(ControlScheme s);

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
  // Keyboard and gamepad, sampled by the client each frame.
  void setExternal(float steer, float throttle) { extSteer_ = steer; extThrottle_ = throttle; }

  void update() override;
  static void bind(ClassBuilder<DrivingControls>& b);

 private:
  bool gas_ = false, brake_ = false, left_ = false, right_ = false;
  float wheel_ = 0, extSteer_ = 0, extThrottle_ = 0;
  ControlScheme shown_ = ControlScheme::Wheel;
  bool shownOnce_ = false;
};

}  // namespace engine
