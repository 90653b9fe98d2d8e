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
  // The tags of what the bus meets, as the levels' scenes tag them.
  static constexpr const char* kTagTraffic = "Car";
  static constexpr const char* kTagCheckpoint = "chek";
  static constexpr const char* kTagFinish = "Finish";
  static constexpr const char* kTagPassengerPickup = "pas_UP";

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

  // A checkpoint volume's children: the marker, hidden as the bus passes,
  // and what shows then, with its chime.
  static constexpr int kCheckpointMarker = 0;
  static constexpr int kCheckpointPassed = 1;
  // The finish and the stop volumes' child kVolumeMarker is their marker,
  // hidden as the bus arrives.
  static constexpr int kVolumeMarker = 0;
  // The finish: the door opens, kFinishDoorOpening later the passengers get
  // off for kAlighting, the celebration shows kWellDoneShown before the ad
  // break, and kBeforeComplete after it the level is complete.
  static constexpr double kFinishDoorOpening = 1;
  static constexpr double kAlighting = 10;
  static constexpr double kWellDoneShown = 3;
  static constexpr double kBeforeComplete = 1;
  // The pickup: the bus stands kPickupDoorOpening before the door opens, the
  // passengers board for kBoarding, kBeforeAdBreak later the ad break, then
  // the boarded panel shows kBoardedShown and the door takes kDoorClosing.
  static constexpr double kPickupDoorOpening = 1;
  static constexpr double kBoarding = 6;
  static constexpr double kBeforeAdBreak = 1;
  static constexpr double kBoardedShown = 6;
  static constexpr double kDoorClosing = 5;

 private:
  engine::Body& ownBody();
  engine::Object& bus();
  engine::Animator& door();
};

}  // namespace game
