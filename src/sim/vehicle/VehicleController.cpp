#include "sim/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collision.h"
#include "engine/scene/World.h"
#include "sim/traffic/TrafficCar.h"

namespace engine {

namespace {

// A force along `dir` that slows `along` (the speed that way) by at most
// `decel` m/s^2 without reversing it within one step.
float opposing(float along, float decel, float dt) {
  float dv = std::min(std::abs(along), decel * dt);
  return along > 0 ? -dv / dt : dv / dt;  // as an acceleration
}

// Below this a bus counts as standing: no recoil to stop, no knock to keep.
constexpr float kStanding = 0.05f;  // m/s
// A hit that leaves the bus going the other way at more than this threw it
// back; slower, it only stopped.
constexpr float kThrownBack = 0.1f;  // m/s
}  // namespace

const char* indicatorName(Indicators i) {
  switch (i) {
    case Indicators::Right: return "right";
    case Indicators::Left: return "left";
    case Indicators::All: return "all";
    default: return "off";
  }
}

void VehicleController::setIndicators(Indicators i) { indicators_ = i; }

bool VehicleController::blinkOn() const {
  return indicators_ != Indicators::Off && std::fmod(world().unscaledTime(), 0.8) < 0.4;
}

VehicleLamps VehicleController::lamps() const {
  const bool on = blinkOn();
  return {braking_, on && (indicators_ == Indicators::Left || indicators_ == Indicators::All),
          on && (indicators_ == Indicators::Right || indicators_ == Indicators::All)};
}

void VehicleController::setInputs(float throttle, float steer, float brake) {
  throttle_ = std::clamp(throttle, -1.0f, 1.0f);
  steer_ = std::clamp(steer, -1.0f, 1.0f);
  brake_ = std::clamp(brake, 0.0f, 1.0f);
  manual_ = true;
}

float VehicleController::speed() const {
  Body* b = object().get<Body>();
  return b ? dot(b->velocity, object().forward()) : 0.0f;
}

bool VehicleController::held() const {
  Body* b = object().get<Body>();
  return b && b->drag >= holdDrag;
}

void VehicleController::awake() {
  // A body left at the default kilogram weighs what a bus weighs.
  if (Body* b = object().get<Body>(); b && b->mass == 1.0f) b->mass = mass;
  // It meets walls and cars as a bus does.
  if (Body* b = object().get<Body>()) b->bounce = bounce;
}

// Traffic sees the buses ahead of it.
void VehicleController::onEnable() { TrafficCar::enroll(object(), true); }
// Its contacts end silently with it.
void VehicleController::onDisable() {
  TrafficCar::enroll(object(), false);
  touching_ = 0;
  knock_ = 0;
  recoil_ = 0;
}
void VehicleController::onDestroy() { TrafficCar::enroll(object(), false); }

void VehicleController::fixedUpdate() {
  Body* body = object().get<Body>();
  if (!body || body->kinematic) {
    braking_ = false;
    return;
  }
  World& w = world();
  if (player && !manual_) {
    throttle_ = std::clamp(w.input().axis("Vertical"), -1.0f, 1.0f);
    steer_ = std::clamp(w.input().axis("Horizontal"), -1.0f, 1.0f);
    brake_ = 0;
  }
  const float dt = static_cast<float>(World::kFixedStep);
  const float m = std::max(body->mass, 1.0f);
  Object& o = object();
  Vec3 fwd = o.forward();
  fwd.y = 0;
  fwd = fwd.normalized();
  Vec3 side{fwd.z, 0, -fwd.x};  // to the right of the heading
  const float v = dot(body->velocity, fwd);
  const float vs = dot(body->velocity, side);
  if (contactChanged_ || touching_ > 0) noteRecoil(v);
  // Stopped, going the other way again or driven on the way it was thrown: over.
  if (recoil_ != 0 && (std::abs(v) < kStanding || (v > 0) != (recoil_ > 0) || throttle_ * float(recoil_) > 0)) recoil_ = 0;
  takeKnock(*body, dt);

  // Along the heading: engine, brakes, rolling resistance (accelerations).
  float drive = 0, slow = rollingResistance;
  braking_ = held() || brake_ > 0;
  if (held()) {
    slow = brakeForce / m;  // engine cut, brakes on
  } else {
    if (throttle_ > 0) {
      if (v < -0.3f) {
        slow += brakeForce / m * throttle_;
        braking_ = true;
      } else {
        drive = motorForce / m * throttle_ * std::max(0.0f, 1.0f - (v / maxSpeed) * (v / maxSpeed));
      }
    } else if (throttle_ < 0) {
      if (v > 0.3f) {
        slow += brakeForce / m * -throttle_;
        braking_ = true;
      } else {
        drive = motorForce * 0.5f / m * throttle_ * std::max(0.0f, 1.0f - (v / maxReverse) * (v / maxReverse));
      }
    }
    slow += brakeForce / m * brake_;
  }
  if (recoil_ != 0) slow += recoilBrake;
  float along = drive + opposing(v, slow, dt);
  // Sideways: the tyres take the slide out, up to what they hold.
  float lateral = opposing(vs, grip, dt);
  body->addForce((fwd * along + side * lateral) * m);

  // Steering: bicycle model, lock shrinking with speed, turn no tighter
  // than the grip allows at this speed.
  float angle = steer_ * lockAt(v) * kDegToRad;
  float yawRate = std::abs(v) > 0.05f ? v / wheelBase * std::tan(angle) : 0.0f;
  if (std::abs(v) > 0.5f) yawRate = std::clamp(yawRate, -grip / std::abs(v), grip / std::abs(v));
  askedYaw_ = yawRate * kRadToDeg + knock_;
  body->yawRate = askedYaw_;
  lastSpeed_ = v;
  rolled_ += v * dt;
}

void VehicleController::takeKnock(Body& body, float dt) {
  if (contactChanged_ || touching_ > 0) knock_ += body.yawRate - askedYaw_;
  contactChanged_ = false;
  knock_ *= std::exp(-dt / std::max(dt, knockSettle));
  if (std::abs(knock_) < 1e-3f) knock_ = 0;
}

void VehicleController::noteRecoil(float v) {
  if (recoil_ == 0 && std::abs(lastSpeed_) > kThrownBack && std::abs(v) > kThrownBack && (v > 0) != (lastSpeed_ > 0))
    recoil_ = v > 0 ? 1 : -1;
}

void VehicleController::onCollisionEnter(const Collision&) {
  ++touching_;
  contactChanged_ = true;
}

void VehicleController::onCollisionExit(Object&) {
  touching_ = std::max(0, touching_ - 1);
  contactChanged_ = true;
}

void VehicleController::showLamps(bool left, bool right) {
  for (auto& l : leftLamps.items())
    if (Object* o = l.get(); o && o->activeSelf() != left) o->setActive(left);
  for (auto& r : rightLamps.items())
    if (Object* o = r.get(); o && o->activeSelf() != right) o->setActive(right);
}

void VehicleController::update() {
  if (AudioSource* a = engineSound.get()) {
    float load = std::abs(throttle_);
    if (held()) load = 0;
    a->volume = std::clamp(maxEngineVolume, 0.0f, 1.0f) * (0.35f + 0.65f * load);
    a->pitch = 0.8f + 0.6f * std::min(1.0f, std::abs(speed()) / std::max(1.0f, maxSpeed)) + 0.15f * load;
  }
  bool on = blinkOn();
  showLamps(on && (indicators_ == Indicators::Left || indicators_ == Indicators::All),
            on && (indicators_ == Indicators::Right || indicators_ == Indicators::All));
}

void VehicleController::bind(ClassBuilder<VehicleController>& b) {
  b.kind("vehicle")
      .field("maxEngineVolume", &VehicleController::maxEngineVolume)
      .field("player", &VehicleController::player)
      .field("mass", &VehicleController::mass, need().range(0.001, 1000000))  // the body's, as Body.mass
      .field("motorForce", &VehicleController::motorForce)
      .field("brakeForce", &VehicleController::brakeForce)
      .field("maxSpeed", &VehicleController::maxSpeed)
      .field("maxReverse", &VehicleController::maxReverse)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .field("lockFalloff", &VehicleController::lockFalloff)
      .field("wheelBase", &VehicleController::wheelBase)
      .field("grip", &VehicleController::grip)
      .field("rollingResistance", &VehicleController::rollingResistance)
      .field("holdDrag", &VehicleController::holdDrag)
      .field("bounce", &VehicleController::bounce, need().range(0, 1))
      .field("knockSettle", &VehicleController::knockSettle, need().range(0, 60))
      .field("recoilBrake", &VehicleController::recoilBrake, need().range(0, 100))
      .field("engineSound", &VehicleController::engineSound, optional())
      .field("leftLamps", &VehicleController::leftLamps, optional())
      .field("rightLamps", &VehicleController::rightLamps, optional());
}
ENGINE_REGISTER(VehicleController)

}  // namespace engine
