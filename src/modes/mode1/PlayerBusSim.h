#pragma once
// The trigger component on every Mode 1 bus. Each contact with a tagged
// volume (or a traffic car) starts its own sequence: a traffic car goes
// kinematic while it touches the bus, the toll-plaza approach shows its
// notice, the toll plaza and the passenger stop hold the bus for a while, and
// the finish ends the level through the level controller.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/time/Sequence.h"

namespace engine {
class Body;
class BoxCollider;
}  // namespace engine

namespace game {

class GamePlayeBusss;

class PlayerBusSim : public engine::Behaviour {
 public:
  // The tags of what the bus meets, as the levels' scenes tag them.
  static constexpr const char* kTagTraffic = "Car";
  static constexpr const char* kTagFinish = "Finish";
  static constexpr const char* kTagPassengerStop = "pas_UP";
  static constexpr const char* kTagTollPlaza = "toolplaza";
  static constexpr const char* kTagTollPlazaAhead = "toolplazaahead";

  engine::Ref<GamePlayeBusss> GamePlays;  // the scene's level controller

  // The finish: the door opens, kDoorOpening later the passengers get off;
  // kAlighting later the arrival shows for kArrivedShown, then the ad break,
  // and kBeforeComplete after it the level is complete.
  static constexpr double kDoorOpening = 1;
  static constexpr double kAlighting = 7;
  static constexpr double kArrivedShown = 4;
  static constexpr double kBeforeComplete = 1;
  // The passenger stop holds the bus this long.
  static constexpr double kAtStop = 12;
  // The toll plaza: the bus stands kBeforeToll, then pays for kTollPaying.
  static constexpr double kBeforeToll = 1;
  static constexpr double kTollPaying = 1.3;
  // The toll plaza's notice shows this long as the bus nears it.
  static constexpr double kTollAheadShown = 3;

  void start() override;
  void onTriggerEnter(engine::BoxCollider& other) override;
  void onTriggerExit(engine::BoxCollider& other) override;

  static void bind(engine::ClassBuilder<PlayerBusSim>& b);

 private:
  // One contact: the tests of the five tags in order, each running its section to its end.
  engine::Sequence OnTriggerEnter(engine::Ref<engine::BoxCollider> other);
  engine::Sequence Finish(engine::Ref<engine::BoxCollider> other);
  engine::Sequence PassengerStop(engine::Ref<engine::BoxCollider> other);
  engine::Sequence TollPlaza(engine::Ref<engine::BoxCollider> other);
  engine::Sequence TollPlazaAhead();

  engine::Body& body() const;
  engine::Object& activeBus() const;
};

}  // namespace game
