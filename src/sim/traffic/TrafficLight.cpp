/*
 * Runs a light from one clock, phase_, which counts seconds from the start of green and wraps at
 * the end of red. While cycle is on, update derives red from that clock; SetRed and SetGreen
 * change it directly. showLamps then brings amber_ and the lamp objects into line with red, so a
 * new state has to be stored before that call.
 */
#include "sim/traffic/TrafficLight.h"

#include <cmath>

#include "engine/scene/World.h"
#include "sim/traffic/TrafficCar.h"

namespace engine {

// The offset turns with the object, but its scale is not applied.
Vec3 TrafficLight::stopPoint() const { return object().position() + object().rotation() * stopLine; }

Vec3 TrafficLight::facing() const {
  Vec3 f = object().forward();
  f.y = 0;
  return f.normalized();
}

void TrafficLight::SetRed() {
  // Setting the state it already has leaves stateSeconds_ running. phase_ is untouched, so with
  // cycle on the next update decides red from the clock again.
  if (!red) stateSeconds_ = 0;
  red = true;
  showLamps();
}

void TrafficLight::SetGreen() {
  if (red) stateSeconds_ = 0;
  red = false;
  showLamps();
}

void TrafficLight::start() {
  phase_ = offset;
  showLamps();
}

void TrafficLight::update() {
  stateSeconds_ += world().deltaTime();
  if (cycle) {
    // The 0.1 floors keep the period above zero, since fmod by zero gives NaN. With 10 green and 8
    // red, phases from 0 are green, from 10 red, and 18 wraps to 0.
    double period = std::max(0.1f, greenSeconds) + std::max(0.1f, redSeconds);
    phase_ = std::fmod(phase_ + world().deltaTime(), period);
    const double green = std::max(0.1f, greenSeconds);
    bool nowRed = phase_ >= green;
    if (nowRed != red || amberNow() != amber_) {
      // Into the new state by as much as the phase went past the switch
      // (amber is the end of green, not a state of its own).
      if (nowRed != red) stateSeconds_ = nowRed ? phase_ - green : phase_;
      // Stored before showLamps, which works out amber from it.
      red = nowRed;
      showLamps();
    }
  }
}

bool TrafficLight::amberNow() const {
  // With 10 seconds of green and 3 of amber, this holds from phase 7 until red comes at 10.
  return cycle && !red && amberSeconds > 0 && phase_ >= std::max(0.1f, greenSeconds) - amberSeconds;
}

void TrafficLight::showLamps() {
  amber_ = amberNow();
  const bool green = !red && !amber_;
  if (Object* r = redLamp.get(); r && r->activeSelf() != red) r->setActive(red);
  if (Object* a = amberLamp.get(); a && a->activeSelf() != amber_) a->setActive(amber_);
  if (Object* g = greenLamp.get(); g && g->activeSelf() != green) g->setActive(green);
}

void TrafficLight::onEnable() { TrafficCar::enroll(*this, true); }
void TrafficLight::onDisable() { TrafficCar::enroll(*this, false); }
void TrafficLight::onDestroy() { TrafficCar::enroll(*this, false); }

void TrafficLight::bind(ClassBuilder<TrafficLight>& b) {
  b.kind("light")
      .field("red", &TrafficLight::red)
      .field("cycle", &TrafficLight::cycle)
      .field("greenSeconds", &TrafficLight::greenSeconds)
      .field("redSeconds", &TrafficLight::redSeconds)
      .field("offset", &TrafficLight::offset)
      .field("stopLine", &TrafficLight::stopLine)
      .field("width", &TrafficLight::width)
      .field("amberSeconds", &TrafficLight::amberSeconds, need().range(0, 60))
      .field("redLamp", &TrafficLight::redLamp, optional())
      .field("amberLamp", &TrafficLight::amberLamp, optional())
      .field("greenLamp", &TrafficLight::greenLamp, optional())
      .op("SetRed", &TrafficLight::SetRed)
      .op("SetGreen", &TrafficLight::SetGreen);
}
ENGINE_REGISTER(TrafficLight)

}  // namespace engine
