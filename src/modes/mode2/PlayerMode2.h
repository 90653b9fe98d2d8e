#pragma once
// The Mode 2 bus's trigger component: traffic cars turn kinematic while they
// touch the bus, checkpoints are marked as passed, the passenger stop runs
// the pickup and the finish runs the finish sequence, which ends the level
// through the level controller.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "state/Selections.h"

namespace engine {
class Animator;
class Body;
class BoxCollider;
}  // namespace engine

namespace game {

class GamePlayeBusssMOde2;

class PlayerMode2 : public engine::Behaviour {
 public:
  engine::Ref<GamePlayeBusssMOde2> GamePlaysM2;

  static inline int32_t& _index = selections::vehicle;        // Garage._index
  static inline int32_t& LevelNo = selections::levelMode2;    // LevelSelectionBSM2.LevelNo

  void start() override;
  void onTriggerEnter(engine::BoxCollider& other) override;
  void onTriggerExit(engine::BoxCollider& other) override;

  // Every entering collider gets its own run of the four tag tests.
  engine::Sequence OnTriggerEnter(engine::Ref<engine::BoxCollider> other);
  engine::Sequence Finish(engine::Ref<engine::BoxCollider> volume);
  engine::Sequence PassengerPickup(engine::Ref<engine::BoxCollider> volume);

  static void bind(engine::ClassBuilder<PlayerMode2>& b);

 private:
  engine::Body& ownBody();
  engine::Object& bus();
  engine::Animator& door();
};

}  // namespace game
