#pragma once
// The bus's part in the traffic-rules levels: every tagged volume it meets
// runs one contact sequence (alerts, the red light, pedestrians, indicator and
// red-light checks with their verdicts, the finishes), and at the finish the
// recorded verdicts decide whether the controller completes or fails the level.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "modes/mode3/GamePlay_M3.h"

namespace engine {
class BoxCollider;
}

namespace game {

class Player_M3 : public engine::Behaviour {
 public:
  engine::Ref<GamePlay_M3> GameM3;
  bool ok = false;      // while true the bus glides onto the level's finish pose
  int32_t png_icr = 0;  // verdict image of the levels after the fourth
  int32_t R1 = 9;       // summary pick of the right-indicator check: 0 followed, 4 broken
  int32_t R2 = 9;       // left indicator: 1 followed, 5 broken
  int32_t R3 = 9;       // red light: 2 followed, 6 broken
  int32_t R4 = 9;       // red light again: 3 followed, 7 broken

  void start() override;
  void update() override;
  void onTriggerEnter(engine::BoxCollider& other) override;

  void On_RuleFollowed();
  void On_Rule_Not_Followed();
  void Rless_PNG_False();
  void DelayFail();

  // The summary of the final level's four checks.
  engine::Sequence Delay_L5_Finish_PNG();

  static void bind(engine::ClassBuilder<Player_M3>& b);

 private:
  engine::Sequence contact(engine::Ref<engine::BoxCollider> volume);
  engine::Sequence finish(engine::ObjectRef volume);
  engine::Sequence finishL5(engine::ObjectRef volume);
  engine::Sequence showFor(engine::ObjectRef image, double seconds);
  // The first step of both finishes: music off, controls hidden, bus held.
  void beginFinish();
  // The glide is over: the finish view takes over.
  void endGlide();
  // The last steps of both finishes, once the outcome is settled: its panel,
  // 3 s, then the level fails or completes.
  engine::Sequence settle(bool failed);
  // Verdict image index: the level number up to 3, png_icr above.
  int imageIndex() const;
};

}  // namespace game
