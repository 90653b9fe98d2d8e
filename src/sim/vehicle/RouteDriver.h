#pragma once
// A driver for the player's bus: it follows the active level's route (the
// RoutePath active in the hierarchy) with the controls a player has. It
// steers and works the pedals through the on-screen driving controls (the
// virtual axes when none are shown), presses the indicator buttons the
// route asks for at its points, stands still where the route waits (at a
// stop while the level holds the bus, at a red light), keeps its distance
// to traffic ahead and stops at red traffic lights, and backs up when it is
// stuck against something. After the last point it stands and lets the
// level finish. The buttons that a player presses when they come up (the
// game names their operations in pressWhenShown) it presses too, once each
// time they are shown.
//
// It runs in step 1 of every frame once attached (World::onInput), or by
// calling tick() there.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;
class VehicleController;
class RoutePath;
class DrivingControls;

class RouteDriver {
 public:
  explicit RouteDriver(World& w);
  ~RouteDriver();
  RouteDriver(const RouteDriver&) = delete;
  RouteDriver& operator=(const RouteDriver&) = delete;

  // Drives from step 1 of every frame (keeps a hook that was there).
  void attach();
  void detach();
  // One frame of driving.
  void tick();

  VehicleController* vehicle() const;
  RoutePath* route() const;
  int nextPoint() const { return next_; }
  // Past the last point and its wait: standing, waiting for the level.
  bool finished() const { return finished_; }
  // What it is doing this frame.
  enum class State {
    NoVehicle,  // no player's vehicle in the scene
    NoRoute,    // no active route to follow
    Driving,    // along the route
    Held,       // along the route while the level holds the bus
    Waiting,    // standing at a waiting point for its wait
    Stuck,      // backing out of a jam
    Finished,   // past the last point, standing
  };
  State current() const { return state_; }
  // The state, for logs: "no vehicle", "no route", "driving", "held", "waiting", "stuck", "finished".
  std::string state() const { return stateName(state_); }
  static const char* stateName(State s);
  // Seconds of game time it has driven the current route.
  double routeTime() const { return routeTime_; }
  // The operations whose buttons it presses when shown (the game's; none by default).
  std::vector<std::string> pressWhenShown;
  // How it drives. ThrottleOnly is the player who only holds the pedal: the
  // wheel stays straight and nothing is braked for, while the buttons that
  // come up are still pressed; a level that such a player finishes needs no
  // steering, which no level should allow.
  enum class Style { FollowRoute, ThrottleOnly };
  Style style = Style::FollowRoute;
  // Buttons pressed so far (object names), for logs and tests.
  const std::vector<std::string>& pressed() const { return pressed_; }

 private:
  // Where the vehicle is this frame.
  struct Sight {
    float dt;
    Vec3 pos, fwd;  // flat
    float speed;
    bool held;      // by the level, or kinematic
  };
  Sight look(float dt);
  void reachPoints(const Sight& s);
  State choose(const Sight& s) const;
  void finish(const Sight& s);
  void wait(const Sight& s);
  void reverse(const Sight& s);
  void drive(const Sight& s);

  void scan();
  void find();
  void restart();
  int pickNext(Vec3 pos, Vec3 fwd) const;
  void arrive(int i);
  void signal(const std::string& s);
  void output(float throttle, float steer);
  void pressButtons();
  float targetSpeed(Vec3 pos, Vec3 fwd, float v);

  World& world_;
  std::function<void()> previous_;
  bool attached_ = false;

  Ref<VehicleController> vehicle_;
  Ref<RoutePath> route_;
  Ref<DrivingControls> controls_;
  // What the scene has, gathered once per scene (searching every frame
  // would cost more than the driving): then only which is active changes.
  std::vector<Ref<VehicleController>> vehicles_;
  std::vector<Ref<RoutePath>> routes_;
  std::vector<Ref<DrivingControls>> allControls_;
  std::vector<ObjectRef> buttons_;  // those that call a pressWhenShown operation
  bool scanned_ = false;
  int rescanCountdown_ = 0;

  int next_ = 0;
  bool finished_ = false;
  float waitLeft_ = 0;
  bool waiting_ = false;
  double routeTime_ = 0;
  State state_ = State::NoVehicle;
  Vec3 lastPos_{};
  bool havePos_ = false;
  // Getting unstuck.
  float stuckFor_ = 0, reverseLeft_ = 0, reverseSteer_ = 0;
  float blockedFor_ = 0;
  std::set<uint64_t> shown_;  // buttons pressed and still showing
  std::vector<std::string> pressed_;
};

}  // namespace engine
