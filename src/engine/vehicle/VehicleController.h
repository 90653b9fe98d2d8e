#pragma once
// The vehicle-physics package's controller on every bus: engine, brakes and
// steering driven by the virtual axes when it is the player's vehicle, the
// engine sound's maximum volume, and the indicators.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioSource;
class Body;

enum class Indicators { Off, Right, Left, All };
const char* indicatorName(Indicators i);

class VehicleController : public Behaviour {
 public:
  float maxEngineVolume = 1.0f;  // 0..1, the engine sound's loudest
  bool player = true;            // driven by the on-screen controls
  float motorForce = 60000;      // newtons at full throttle
  float brakeForce = 90000;
  float maxSpeed = 22;           // metres per second forwards
  float maxReverse = 6;
  float maxSteerAngle = 35;      // degrees of wheel lock at rest
  float wheelBase = 6;           // metres
  float grip = 8;                // how fast sideways sliding dies out (per second)
  Ref<AudioSource> engineSound;

  Indicators indicators() const { return indicators_; }
  void setIndicators(Indicators i) { indicators_ = i; }
  // Lamp state of the blink, for drawing (on 0.4 s, off 0.4 s).
  bool blinkOn() const;

  // What drives it this step: -1..1 each; brake 0..1.
  float throttle() const { return throttle_; }
  float steering() const { return steer_; }
  void setInputs(float throttle, float steer, float brake) { throttle_ = throttle; steer_ = steer; brake_ = brake; manual_ = true; }
  float speed() const;  // signed, metres per second along its heading

  void fixedUpdate() override;
  void update() override;

  static void bind(ClassBuilder<VehicleController>& b);

 private:
  Indicators indicators_ = Indicators::Off;
  float throttle_ = 0, steer_ = 0, brake_ = 0;
  bool manual_ = false;
};

}  // namespace engine
