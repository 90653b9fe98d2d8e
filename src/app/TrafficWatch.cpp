/*
 * Keeps references to the cars found at construction and, on timed looks driven by world time,
 * adds a line of text for each one found standing too long.
 */
#include "app/TrafficWatch.h"

#include <cstdio>

#include "engine/scene/World.h"
#include "sim/traffic/TrafficCar.h"

namespace game {

TrafficWatch::TrafficWatch(engine::World& w) : world_(w) {
  for (engine::TrafficCar* c : w.findAll<engine::TrafficCar>()) cars_.emplace_back(c);
  told_.assign(cars_.size(), false);
  next_ = w.time() + kEvery;
}

void TrafficWatch::look() {
  if (world_.time() < next_) return;
  next_ = world_.time() + kEvery;
  for (size_t i = 0; i < cars_.size(); ++i) {
    const engine::TrafficCar* car = cars_[i].get();
    const bool stuck = car && car->object().activeInHierarchy() && car->standingFor() > kDeadlock;
    if (stuck && !told_[i]) {
      engine::Vec3 p = car->object().position();
      char where[160];
      std::snprintf(where, sizeof where, " stood %.0f s at (%.1f, %.1f) waiting for '%s'", car->standingFor(), p.x, p.z,
                    car->waitingFor());
      deadlocks_.push_back("car '" + car->object().path() + "' of " + world_.activeSceneName() + where);
    }
    // Falls back to false once the car no longer counts as stuck, so a later stand gets a line of
    // its own.
    told_[i] = stuck;
  }
}

}  // namespace game
