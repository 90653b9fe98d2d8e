/*
 * Merges touch controls, tilt and external input into two virtual axes once per update. Button
 * operations and client setters only store values, and update reads them through the scheme in
 * effect. Indicator and horn presses skip that path and act at once, on the player's vehicle and
 * the horn source. The scheme and tilt availability are shared by all instances, while held
 * buttons and axis values belong to each one.
 */
#include "sim/vehicle/DrivingControls.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "sim/vehicle/VehicleController.h"

namespace engine {

namespace {
ControlScheme g_scheme = ControlScheme::Wheel;
bool g_tiltAvailable = false;
}  // namespace

ControlScheme DrivingControls::scheme() {
  // g_scheme itself is not changed, so a stored tilt choice takes effect as soon as tilt becomes
  // available.
  return g_scheme == ControlScheme::Tilt && !g_tiltAvailable ? ControlScheme::Wheel : g_scheme;
}
void DrivingControls::setScheme(ControlScheme s) { g_scheme = s; }

const char* DrivingControls::schemeName(ControlScheme s) {
  switch (s) {
    case ControlScheme::Buttons: return "buttons";
    case ControlScheme::Tilt: return "tilt";
    case ControlScheme::Wheel: break;
  }
  return "wheel";
}

// The returned reference is to one shared hook, so assigning through it replaces the hook for
// every instance.
DrivingControls::IndicatorHook& DrivingControls::indicatorHook() {
  static IndicatorHook hook;
  return hook;
}

bool DrivingControls::tiltAvailable() { return g_tiltAvailable; }
void DrivingControls::setTiltAvailable(bool available) { g_tiltAvailable = available; }

float DrivingControls::tiltSteer(float tilt) {
  // NaN is caught first because clamp would let it through.
  float t = std::isnan(tilt) ? 0.0f : std::clamp(tilt, -1.0f, 1.0f);
  float beyond = std::fabs(t) - kTiltDeadZone;
  if (beyond <= 0) return 0.0f;
  // Dividing by the remaining 0.94 makes full tilt give full lock: 0.53 gives 0.47 / 0.94 = 0.5,
  // and -0.53 gives -0.5.
  return std::copysign(beyond / (1.0f - kTiltDeadZone), t);
}

VehicleController* DrivingControls::vehicle() const {
  // The first match wins, and callers have to handle null when there is none.
  for (VehicleController* v : world().findAll<VehicleController>())
    if (v->player && v->object().activeInHierarchy()) return v;
  return nullptr;
}

void DrivingControls::IndicatorRight() {
  VehicleController* v = vehicle();
  Indicators now = v ? v->indicators() : Indicators::Off;
  // A second press switches the side off; a press during left or hazard changes to right. With no
  // vehicle, now is Off, so the hook hears on = true at each press.
  Indicators next = now == Indicators::Right ? Indicators::Off : Indicators::Right;
  if (v) v->setIndicators(next);
  if (const IndicatorHook& hook = indicatorHook()) hook(world(), IndicatorSide::Right, next == Indicators::Right);
}

void DrivingControls::IndicatorLeft() {
  VehicleController* v = vehicle();
  Indicators now = v ? v->indicators() : Indicators::Off;
  Indicators next = now == Indicators::Left ? Indicators::Off : Indicators::Left;
  if (v) v->setIndicators(next);
  if (const IndicatorHook& hook = indicatorHook()) hook(world(), IndicatorSide::Left, next == Indicators::Left);
}

void DrivingControls::Hazard() {
  // Unlike the side buttons, this does not call the indicator hook.
  if (VehicleController* v = vehicle())
    v->setIndicators(v->indicators() == Indicators::All ? Indicators::Off : Indicators::All);
}

void DrivingControls::HornDown() {
  if (AudioSource* h = horn.get()) h->play();
}

void DrivingControls::HornUp() {
  if (AudioSource* h = horn.get()) h->stop();
}

void DrivingControls::update() {
  const ControlScheme now = scheme();
  float steer = 0;
  switch (now) {
    case ControlScheme::Wheel: steer = wheel_; break;
    // Both buttons held cancel out to 0.
    case ControlScheme::Buttons: steer = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f); break;
    case ControlScheme::Tilt: steer = tiltSteer(tilt_); break;
  }
  // External steering adds to the touch steering, so the sum needs its own clamp: 0.7 + 0.6
  // becomes 1.
  steer = std::clamp(steer + extSteer_, -1.0f, 1.0f);
  float throttle = std::clamp((gas_ ? 1.0f : 0.0f) - (brake_ ? 1.0f : 0.0f) + extThrottle_, -1.0f, 1.0f);
  Input& in = world().input();
  in.setAxis("Horizontal", steer);
  in.setAxis("Vertical", throttle);
  // With tilt both steering panels go; the pedals and the rest stay.
  if (!shownOnce_ || shown_ != now) {
    // Panels are switched only when the scheme in effect changes, which a change in tilt
    // availability can also cause. shownOnce_ forces the first pass, as shown_ starts as Wheel and
    // would otherwise match without the panels being set.
    shown_ = now;
    shownOnce_ = true;
    if (Object* w = wheelPanel.get()) w->setActive(now == ControlScheme::Wheel);
    if (Object* b = buttonsPanel.get()) b->setActive(now == ControlScheme::Buttons);
  }
}

void DrivingControls::bind(ClassBuilder<DrivingControls>& b) {
  // RouteDriver calls IndicatorLeft, IndicatorRight and Hazard by these operation names, so a
  // rename has to be made there too.
  b.kind("controls")
      .field("horn", &DrivingControls::horn, optional())
      .field("wheelPanel", &DrivingControls::wheelPanel, optional())
      .field("buttonsPanel", &DrivingControls::buttonsPanel, optional())
      .op("IndicatorLeft", &DrivingControls::IndicatorLeft)
      .op("IndicatorRight", &DrivingControls::IndicatorRight)
      .op("Hazard", &DrivingControls::Hazard)
      .op("GasDown", &DrivingControls::GasDown)
      .op("GasUp", &DrivingControls::GasUp)
      .op("BrakeDown", &DrivingControls::BrakeDown)
      .op("BrakeUp", &DrivingControls::BrakeUp)
      .op("LeftDown", &DrivingControls::LeftDown)
      .op("LeftUp", &DrivingControls::LeftUp)
      .op("RightDown", &DrivingControls::RightDown)
      .op("RightUp", &DrivingControls::RightUp)
      .op("HornDown", &DrivingControls::HornDown)
      .op("HornUp", &DrivingControls::HornUp);
}
ENGINE_REGISTER(DrivingControls)

}  // namespace engine
