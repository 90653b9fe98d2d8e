#pragma once
// A traffic car's driver: it follows a lane (or its own points) through the
// car mover on its object, keeping its distance to whatever drives ahead in
// its lane (other traffic and the buses) and stopping before red traffic
// lights that face its way. Held kinematic by the game while it touches the
// bus, it simply waits; released, it drives on.
//
// It never drives into anything solid: it looks along the way it is about to
// drive for the boxes of the buses, the other cars and the walls, and stops
// short of the first. Traffic must never lock up behind a bus left standing
// across the road, so a car held up for more than a few seconds (not by a red
// light, and not by a bus the game holds at its stop, which it waits for a
// while longer) clears its way: it backs off a little if there is room behind
// it, and if its way is still blocked it fades out and comes back on its lane
// where the player cannot see it. A queue behind a bus drives on as soon as
// the bus moves.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "sim/traffic/Footprint.h"

namespace engine {

class Body;
class BoxCollider;
class Camera;
class CarMover;
class MeshRenderer;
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

  // Held up this long (and not by a red light nor a bus held at its stop),
  // it sets about clearing its way: long enough for a bus that only stopped
  // to move on, short enough that the player never finds traffic locked.
  static constexpr double kPatience = 5;
  // Behind a bus the game holds (its body's drag at its controller's holdDrag:
  // Mode 1's passenger stop holds it 12 s, a toll or a finish a few seconds
  // more) it waits like traffic behind a bus at its stop; a bus held there
  // for good keeps it no longer than this.
  static constexpr double kStopPatience = 60;
  // Backing off: this far, at walking pace, when there is that much room
  // behind it (and its stop margin besides), giving up after kBackOffLongest;
  // then it gives the way ahead kSecondLook to clear.
  static constexpr float kBackOff = 3;
  static constexpr float kBackOffSpeed = 1.5f;
  static constexpr double kBackOffLongest = 4;
  static constexpr double kSecondLook = 2;
  // It fades out where it stood, and in where it comes back, over this long.
  static constexpr double kFade = 1;
  // Where it comes back: on its lane, farther than kOutOfSight from every bus
  // (beyond where a car catches the player's eye on a phone's screen) and out
  // of the view of the camera that draws (behind the bus when none does), with
  // no other car within kSpawnRoom. The spots it tries lie kSpawnStep apart
  // along its lane, ahead of it first; when none will do it tries again
  // kRetry later, out of sight where it stands.
  static constexpr float kOutOfSight = 80;
  static constexpr float kSpawnRoom = 15;
  static constexpr float kSpawnStep = 10;
  static constexpr double kRetry = 1;
  // The camera's view reaches this wide a screen (width over height: the
  // widest phones held sideways), and a spot counts as seen this many
  // degrees beyond its edge (the car's own size, the camera swinging round).
  static constexpr float kWidestScreen = 2.2f;
  static constexpr float kViewMargin = 10;
  // It stops this far short of anything solid in its way (the bus's trigger
  // reaches 0.2 m beyond its body: stopping here it is never caught by it),
  // keeps kSideMargin clear on either side, plans to brake at kPlanDecel for
  // what stands ahead, and looks at its way in poses kSweepStep apart.
  static constexpr float kStopMargin = 1;
  static constexpr float kSideMargin = 0.2f;
  static constexpr float kPlanDecel = 3;
  static constexpr float kSweepStep = 0.5f;
  // Slower than this it is standing (and what holds it up, too).
  static constexpr float kStill = 0.3f;
  // It is free again (its time held up starts afresh) once this far from
  // where it last stood held up: a queue of four cars moving up to what holds
  // it is still held up.
  static constexpr float kFreed = 40;
  // As in the physics: boxes that share less height pass over each other.
  static constexpr float kSolidHeight = 0.1f;

  int nextPoint() const { return next_; }
  // Why it is slowing or standing this step.
  enum class Wait {
    None,      // driving at its speed
    Car,       // keeping its distance to what drives ahead in its lane
    Light,     // stopping before a red light that faces its way
    End,       // at the end of points that do not loop
    Obstacle,  // stopping before something solid that does not drive (a wall)
  };
  Wait waiting() const { return waiting_; }
  // The same, for logs: "", "car", "light", "end", "obstacle".
  static const char* waitName(Wait w);
  const char* waitingFor() const { return waitName(waiting_); }
  // Whether it waits for a red light: before the light, or in the queue of
  // cars that wait for it.
  bool waitsForLight() const { return hold_ == Hold::Light; }
  // How it is getting out of being held up.
  enum class Clearing {
    No,          // driving, or waiting as traffic does
    BackingOff,  // reversing a little from what holds it up
    Looking,     // backed off, giving the way ahead a moment to clear
    FadingOut,   // fading out where it stands
    Gone,        // faded out, waiting for a spot out of sight to come back at
  };
  Clearing clearing() const { return clearing_; }
  // Game seconds it has stood still without waiting for a red light.
  double standingFor() const { return standing_; }
  // How often it has come back elsewhere on its lane.
  int comebacks() const { return comebacks_; }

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
  // What its wait is for, which says how long it waits before it clears its way.
  enum class Hold {
    None,     // not waiting
    Light,    // a red light, or a queue waiting for one: as long as it is red
    Stop,     // a bus the game holds, or a queue behind one: kStopPatience
    Blocked,  // anything else: kPatience
  };
  // A pose along its way, and what stands in it.
  struct Pose {
    Vec3 at, fwd;
  };
  struct Obstacle {
    Footprint box;
    Object* owner;  // the mover, or the wall's object
    bool drives;
    float radius;   // box.radius(), taken once: every pose of a sweep asks for it
  };
  // Walks its poses kSweepStep apart along the way it is about to drive,
  // steering as its driver would (pure pursuit of its lane), one pose at a
  // time: a look along its way stops at the first pose that meets something,
  // and the poses past it are never worked out.
  class Sweep {
   public:
    Sweep(const TrafficCar& car, Vec3 pos, Vec3 fwd);
    const Pose& pose() const { return pose_; }
    // On to the next pose; false at the end of points that do not loop.
    bool advance();

   private:
    const std::vector<Vec3>& pts_;
    int n_;
    bool loops_;
    float v_, ahead_, wheelBase_, tanLock_;
    int next_;
    Pose pose_;
  };
  // A spot on its lane: where, facing which way, heading for which point.
  struct Spot {
    Vec3 at, dir;
    int next;
  };
  struct Faded {
    Ref<MeshRenderer> renderer;
    float alpha;  // its own
  };

  // Its lane's TrafficLane, or null: looked up again only when `lane` names another object.
  const TrafficLane* laneOf() const;
  const Array<Vec3>& path() const;
  bool looping() const;
  float cruise() const;
  // Its own box now (or one of its size where its collider is switched off).
  Footprint ownBox() const;
  // The movers' and walls' boxes within `reach` of it that share its height.
  void gather(const Footprint& mine, float reach, std::vector<Obstacle>& out) const;
  // How far it can drive on along its way, up to `range` metres, before its
  // box meets an obstacle, and which (null when none, and then a distance
  // not to be read: the sweep may end as soon as nothing is left in reach).
  float clearAhead(const Footprint& mine, Vec3 pos, Vec3 fwd, float range, const std::vector<Obstacle>& obstacles,
                   const Obstacle** hit) const;
  // The same straight back from where it stands.
  float clearBehind(const Footprint& mine, float range, const std::vector<Obstacle>& obstacles,
                    const Obstacle** hit) const;
  // Its box widened by kSideMargin, and which obstacles already press on it
  // from the side it is leaving (`sense` 1 driving on, -1 backing): those are
  // not in its way.
  Footprint widened(const Footprint& mine) const;
  void markBehind(const Footprint& wide, const Footprint& mine, Vec3 facing, int sense,
                  const std::vector<Obstacle>& obstacles, std::vector<char>& behind) const;
  // The first obstacle (not marked behind) that its box meets at `pose`;
  // meeting none, how much farther than its reach the nearest of them
  // stands, in `room` when given.
  const Obstacle* hitAt(const Footprint& wide, Vec3 here, Vec3 facing, const Pose& pose,
                        const std::vector<Obstacle>& obstacles, const std::vector<char>& behind, float* room) const;
  // Room behind it, straight back, up to `range` metres.
  float roomBehind(const Footprint& mine, float range) const;
  // What it waits for when `what` holds it up.
  Hold holdOf(const Object* what) const;
  // Whether something stands still (a wall, a car or bus not moving).
  bool stands(const Object* what) const;
  // Whether what holds it up drives on out of its way (`fwd`).
  bool makesWay(const Object* what, Vec3 fwd) const;
  void beginClearing(const Footprint& mine);
  void endClearing();
  // Comes back at a spot out of sight on its lane; false when none will do.
  bool comeBack();
  bool outOfSight(Vec3 at, const Camera* camera) const;
  bool spotFree(const Footprint& there) const;
  void lanePlaces(std::vector<Spot>& out) const;
  void setFade(float alpha);

  int next_ = 0;
  Wait waiting_ = Wait::None;
  Hold hold_ = Hold::None;
  Clearing clearing_ = Clearing::No;
  double heldUp_ = 0;      // seconds held up (not for a light) since it was last free
  Vec3 heldAt_{};          // where it last stood held up
  bool backedOff_ = false; // it has backed off since it was last free
  double standing_ = 0;    // seconds standing in a row (not for a light)
  double phase_ = 0;       // seconds into the clearing step
  Vec3 backedFrom_{};      // where it began backing off
  const Object* limiter_ = nullptr;  // what held it up this step (compared, never followed)
  float fade_ = 1;         // 1 shown, 0 gone
  std::vector<Faded> faded_;
  int comebacks_ = 0;
  // Looked up once: components stay with their object.
  CarMover* mover_ = nullptr;
  Body* body_ = nullptr;
  const BoxCollider* solid_ = nullptr;  // its first solid collider
  // The lane asked for every step (its points, whether they loop, its speed).
  mutable const Object* laneObject_ = nullptr;
  mutable uint32_t laneGeneration_ = 0;
  mutable const TrafficLane* lane_ = nullptr;
  float half_ = 2.2f;
};

// Half the length of what an object's first solid collider covers along its heading.
float halfLength(const Object& o, float fallback);

}  // namespace engine
