#pragma once
// Watches a level's traffic while it is played, for the soak: a car that has
// stood still for kDeadlock seconds of game time, not waiting for a red light,
// is locked up (a car held up clears its way well before that). Each such
// stand is told once: which car, where, and what it stood for.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class TrafficCar;
class World;
}  // namespace engine

namespace game {

class TrafficWatch {
 public:
  // Longer than any wait the traffic has but a red light's: a minute-long
  // hold of the bus at a stop is the only wait near it, and no level holds
  // the bus half that long.
  static constexpr double kDeadlock = 30;
  // Game seconds between looks: a stand is seen within a second of its 30.
  static constexpr double kEvery = 1;

  // The cars of the world's scene as it is now (shown or not yet).
  explicit TrafficWatch(engine::World& w);
  // Called every frame; looks every kEvery seconds of game time.
  void look();
  // The stands seen so far, one line each.
  const std::vector<std::string>& deadlocks() const { return deadlocks_; }

 private:
  engine::World& world_;
  std::vector<engine::Ref<engine::TrafficCar>> cars_;
  std::vector<bool> told_;  // this stand of the car is told already
  double next_ = 0;
  std::vector<std::string> deadlocks_;
};

}  // namespace game
