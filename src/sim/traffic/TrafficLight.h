#pragma once
// A traffic light that scenes place at a junction: red or green, switching
// by itself on a cycle (or held in a state by the game, with `cycle` off).
// Traffic cars travelling the way the light faces (its object's forward)
// stop before its stop line while it is red. Lamps, when given, are shown
// for the state: red while red, green while green, and on a light that
// cycles, amber instead of green for the last `amberSeconds` of its green
// (a warning to drivers: for the traffic it is still green).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class TrafficLight : public Behaviour {
 public:
  bool red = false;            // the state now
  bool cycle = true;           // switch by itself
  float greenSeconds = 10;
  float redSeconds = 8;
  float offset = 0;            // seconds into the cycle at the start
  Vec3 stopLine{};             // where cars stop, relative to the light's object (its space)
  float width = 8;             // across the road, how far the stop line reaches each side
  float amberSeconds = 0;      // of a cycle's green shown amber (0: none)
  ObjectRef redLamp;           // optional lamps
  ObjectRef amberLamp;
  ObjectRef greenLamp;

  bool isRed() const { return red; }
  // How long it has shown its state now, in seconds of game time.
  double stateSeconds() const { return stateSeconds_; }
  // Its amber lamp is lit: the end of a cycle's green.
  bool isAmber() const { return amber_; }
  // The stop line in the world, and the direction of travel it stops.
  Vec3 stopPoint() const;
  Vec3 facing() const;

  void SetRed();
  void SetGreen();

  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void bind(ClassBuilder<TrafficLight>& b);

 private:
  void showLamps();
  bool amberNow() const;
  double phase_ = 0;
  double stateSeconds_ = 0;
  bool amber_ = false;
};

}  // namespace engine
