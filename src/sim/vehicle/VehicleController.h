#pragma once
// The vehicle-physics package's controller on every bus. A bus is a body in
// the ground plane driven like a car: the engine pushes along the heading
// (easing off towards top speed), the brakes and a pedal pressed against the
// motion slow it without ever throwing it backwards, the steering turns it
// as a bicycle model with a lock that shrinks with speed, and the tyres grip
// sideways up to `grip` m/s^2 so the bus follows its nose instead of
// sliding. A bus held by the game (its body's drag at or above `holdDrag`,
// the 12 the game sets at stops) has its engine cut and its brakes on, so it
// stays where it is under full throttle; at 0.01 it drives freely.
//
// Against something solid the bus gives way as a real one does: what the
// physics turns it by at a wall or a car (the push on a corner swings the
// nose along a wall it grazes) is kept on top of the steering and settles
// over `knockSettle` seconds, instead of the steering putting the nose back
// into the wall at every step; a head-on hit throws it back by `bounce` of
// its speed (its body's bounce), and its drivetrain stops that at
// `recoilBrake` m/s^2 instead of letting it roll back freely.
//
// The player's vehicle reads the virtual axes "Vertical" (throttle, negative
// to brake and reverse) and "Horizontal" (steering) every physics step,
// unless a driver has taken the inputs with setInputs.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioSource;
class Body;

enum class Indicators { Off, Right, Left, All };
const char* indicatorName(Indicators i);

// The lamps a vehicle shows besides its headlights, as the game has them
// this moment: the brake lights while it brakes, each side's indicator lamps
// while they blink on. The window draws them; tests read them.
struct VehicleLamps {
  bool brake = false;
  bool left = false;
  bool right = false;
  bool operator==(const VehicleLamps&) const = default;
};

class VehicleController : public Behaviour {
 public:
  float maxEngineVolume = 1.0f;  // 0..1, the engine sound's loudest
  bool player = true;            // driven by the on-screen controls
  float mass = 12000;            // kg, given to a body that does not state its own
  float motorForce = 36000;      // newtons at full throttle (3 m/s^2 for a 12 t bus)
  float brakeForce = 90000;      // newtons at full brake
  float maxSpeed = 22;           // metres per second forwards
  float maxReverse = 5;
  float maxSteerAngle = 35;      // degrees of wheel lock at rest
  float lockFalloff = 10;        // m/s above walking pace at which the lock has halved
  float wheelBase = 6;           // metres
  float grip = 8;                // sideways acceleration the tyres hold, m/s^2
  float rollingResistance = 0.15f;  // m/s^2 against the motion when coasting
  float holdDrag = 6;            // a body drag from here on holds the vehicle
  float bounce = 0.15f;          // share of a head-on hit's speed given back (a bus is no rubber ball)
  float knockSettle = 0.4f;      // seconds in which a turn given by a hit settles (to 1/e)
  float recoilBrake = 3;         // m/s^2 against the motion of a bus thrown back by a hit
  Ref<AudioSource> engineSound;  // optional: its volume and pitch follow the engine
  Array<ObjectRef> leftLamps;    // optional: lamps shown while the left indicator blinks on
  Array<ObjectRef> rightLamps;

  Indicators indicators() const { return indicators_; }
  void setIndicators(Indicators i);
  // Lamp state of the blink, for drawing (on 0.4 s, off 0.4 s).
  bool blinkOn() const;
  // Braking in the last physics step: the brake or a pedal pressed against
  // the motion, or the game holding it with its brakes on.
  bool brakesOn() const { return braking_; }
  VehicleLamps lamps() const;
  // How far its wheels have rolled (metres, back counts against), and the
  // front wheels' angle now (degrees, positive right): what turns and
  // steers the wheels drawn.
  float rolled() const { return rolled_; }
  float wheelAngle() const { return steer_ * lockAt(lastSpeed_); }

  // What drives it: throttle -1..1 (negative brakes, then reverses), steer
  // -1 (left)..1 (right), brake 0..1. Held until releaseInputs().
  float throttle() const { return throttle_; }
  float steering() const { return steer_; }
  float brake() const { return brake_; }
  void setInputs(float throttle, float steer, float brake);
  void releaseInputs() { manual_ = false; }
  bool inputsTaken() const { return manual_; }
  float speed() const;  // signed, metres per second along its heading
  // Whether the game is holding it (drag at or above holdDrag).
  bool held() const;
  // The wheel lock at a speed, in degrees.
  // Full lock up to a walking pace, then narrowing.
  float lockAt(float speed) const {
    return maxSteerAngle / (1.0f + std::max(0.0f, std::abs(speed) - 4.0f) / std::max(0.1f, lockFalloff));
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  void update() override;
  void onCollisionEnter(const Collision& hit) override;
  void onCollisionExit(Object& other) override;
  // Touching something solid now.
  bool touching() const { return touching_ > 0; }
  // Thrown back by a hit and not yet stopped.
  bool recoiling() const { return recoil_ != 0; }

  static void bind(ClassBuilder<VehicleController>& b);

 private:
  void showLamps(bool left, bool right);
  // The turn the last physics step gave beyond the one asked for, while
  // something solid pushes; the turn kept from hits, settling.
  void takeKnock(Body& body, float dt);
  // The speed along the heading changed sign in a hit: thrown back.
  void noteRecoil(float v);
  Indicators indicators_ = Indicators::Off;
  float throttle_ = 0, steer_ = 0, brake_ = 0;
  bool manual_ = false;
  int touching_ = 0;          // solid contacts under way
  bool contactChanged_ = false;  // one began or ended in the last physics step
  float askedYaw_ = 0;        // degrees per second set before the last step
  float knock_ = 0;           // degrees per second kept from hits
  float lastSpeed_ = 0;       // along the heading, before the last step
  int recoil_ = 0;            // -1 thrown backwards, 1 forwards, 0 not thrown
  bool braking_ = false;
  float rolled_ = 0;
};

}  // namespace engine
