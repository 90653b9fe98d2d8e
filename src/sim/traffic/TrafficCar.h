#pragma once
// A traffic car's driver: it follows a lane (or its own points) through the
// car mover on its object, keeping its distance to whatever drives ahead in
// its lane (other traffic and the buses) and stopping before red traffic
// lights that face its way. Held kinematic by the game while it touches the
// bus, it simply waits; released, it drives on.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Body;
class CarMover;
class TrafficLane;
class TrafficLight;

class TrafficCar : public Behaviour {
 public:
  ObjectRef lane;          // optional: an object with a TrafficLane
  Array<Vec3> points;      // used when no lane is given
  bool loop = true;        // for its own points
  int32_t startPoint = -1; // first point to head for; -1: the nearest ahead
  float speed = 0;         // cruising speed; 0: the lane's (or 9 m/s)
  float gap = 4;           // metres kept to the one ahead, bumper to bumper
  float lookAhead = 30;    // metres it looks ahead for cars and lights
  float laneWidth = 3;     // how far aside something still counts as in its lane

  int nextPoint() const { return next_; }
  // Why it is slowing or standing this step.
  enum class Wait {
    None,   // driving at its speed
    Car,    // keeping its distance to what drives ahead in its lane
    Light,  // stopping before a red light that faces its way
    End,    // at the end of points that do not loop
  };
  Wait waiting() const { return waiting_; }
  // The same, for logs: "", "car", "light", "end".
  static const char* waitName(Wait w);
  const char* waitingFor() const { return waitName(waiting_); }

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void bind(ClassBuilder<TrafficCar>& b);

  // Everything that drives (traffic cars and vehicles) registers here, so a
  // car can see what is ahead of it without searching the scene.
  struct Mover {
    Object* object;
    float halfLength;  // of its solid collider along its heading
  };
  static void enroll(Object& o, bool on);
  static const std::vector<Mover>& movers();
  static const std::vector<TrafficLight*>& lights();
  static void enroll(TrafficLight& l, bool on);

 private:
  const Array<Vec3>& path() const;
  bool looping() const;
  float cruise() const;
  int next_ = 0;
  Wait waiting_ = Wait::None;
  // Looked up once: components stay with their object.
  CarMover* mover_ = nullptr;
  Body* body_ = nullptr;
  float half_ = 2.2f;
};

// Half the length of what an object's first solid collider covers along its heading.
float halfLength(const Object& o, float fallback);

}  // namespace engine
