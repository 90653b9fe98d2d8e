#pragma once
// The bus's part in the traffic-rules levels: every tagged volume it meets
// runs one contact sequence (alerts, the red light, pedestrians, indicator and
// red-light checks with their verdicts, the finishes), and at the finish the
// recorded verdicts decide whether the controller completes or fails the level.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "modes/mode3/GamePlay_M3.h"

namespace engine {
class BoxCollider;
}

namespace game {

class Player_M3 : public engine::BehaviourOf<Player_M3> {
 public:
  // The tags of the volumes the bus reacts to, as the levels' scenes tag them.
  static constexpr const char* kTagRightTurnAlert = "trig_alret";
  static constexpr const char* kTagLeftTurnAlert = "trig_alretLeft";
  static constexpr const char* kTagLevel3Alert = "trig_alretL3";
  static constexpr const char* kTagLevel4Alert = "trig_alretL4";
  static constexpr const char* kTagFinalLevelAlert = "triger_L5";
  static constexpr const char* kTagRightIndicatorCheck = "Rule_Chek";
  static constexpr const char* kTagLeftIndicatorCheck = "Rule_ChekL2";
  static constexpr const char* kTagSignal = "signal";  // the red light ahead comes on
  static constexpr const char* kTagRedLightCheck = "rulechek3";
  static constexpr const char* kTagFinalRedLightCheck = "rulechek5";
  // A light that switches by itself: the volume on its stop line, with the
  // light, judges whether the bus crosses on red.
  static constexpr const char* kTagLightCheck = "rulechek_light";
  static constexpr const char* kTagPedestrians = "manwalkL4";  // they start across the road
  static constexpr const char* kTagMarker = "chek";
  static constexpr const char* kTagFail = "fail";
  static constexpr const char* kTagFinish = "Finish";
  static constexpr const char* kTagFinalRulesCheck = "rule_Chek_L5Final";
  static constexpr const char* kTagFinalFinish = "FinisL5";

  engine::Ref<GamePlay_M3> GameM3;
  bool ok = false;      // while true the bus glides onto the level's finish pose
  int32_t png_icr = 0;  // verdict image of the levels after the fourth
  // The final level's summary picks (GamePlay_M3's L5_Follow_PNG slots).
  int32_t R1 = GamePlay_M3::kNotJudged;  // the right-indicator check
  int32_t R2 = GamePlay_M3::kNotJudged;  // the left indicator
  int32_t R3 = GamePlay_M3::kNotJudged;  // the red light
  int32_t R4 = GamePlay_M3::kNotJudged;  // the red light again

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
  // An alert shows this long; a signal stays red this long; the final
  // level's "every rule followed" shows this long at its rules check.
  static constexpr double kAlertShown = 3;
  static constexpr double kRedLight = 6;
  static constexpr double kAllFollowedShown = 2;
  // A verdict's image and banner show this long.
  static constexpr double kVerdictShown = 1.5;
  // A light that turned red this recently is crossed as on amber: a bus
  // that close to the line could not have stopped.
  static constexpr double kAmber = 2;
  // A finish: the bus glides onto the finish pose for kGlide (kFinalGlide at
  // the final level's), closing kGlideRate of the way a second; the outcome
  // shows kOutcomeShown before the level ends; the final level's summary
  // shows kSummaryShown.
  static constexpr double kGlide = 1;
  static constexpr double kFinalGlide = 4;
  static constexpr float kGlideRate = 3;
  static constexpr double kOutcomeShown = 3;
  static constexpr double kSummaryShown = 4;
  // A marker volume's children: what shows once the bus passed, and what
  // showed before.
  static constexpr int kMarkerPassed = 0;
  static constexpr int kMarkerAhead = 1;
  // A finish volume's marker, hidden as the bus arrives; the bus's finish
  // view, shown once the glide is over.
  static constexpr int kVolumeMarker = 0;
  static constexpr int kBusFinishView = 0;

  // A volume met: its tag picks the reaction, and a volume with a reaction
  // is disabled at once, so that it acts once; anything else met (a wall, a
  // building, a car) is left as it is.
  engine::Sequence contact(engine::Ref<engine::BoxCollider> volume);

  // What a reaction is given: the volume, its object and the level played
  // when the bus met it. Reactions that take no time return no sequence.
  struct Contact {
    engine::Ref<engine::BoxCollider> volume;
    engine::ObjectRef trigger;
    int level;
  };
  using Reaction = engine::Sequence (Player_M3::*)(Contact);
  struct TagReaction {
    const char* tag;
    Reaction reaction;
  };
  static const TagReaction kReactions[];
  // The reaction to a tag, or none.
  static const TagReaction* reactionTo(const std::string& tag);

  engine::Sequence rightTurnAlert(Contact);
  engine::Sequence leftTurnAlert(Contact);
  engine::Sequence level3Alert(Contact);
  engine::Sequence level4Alert(Contact);
  engine::Sequence finalLevelAlert(Contact);
  engine::Sequence rightIndicatorCheck(Contact);
  engine::Sequence leftIndicatorCheck(Contact);
  engine::Sequence signalTurnsRed(Contact c);
  engine::Sequence redLightCheck(Contact);
  engine::Sequence finalRedLightCheck(Contact);
  engine::Sequence lightCheck(Contact c);
  engine::Sequence pedestrians(Contact c);
  engine::Sequence marker(Contact c);
  engine::Sequence failVolume(Contact);
  engine::Sequence finishVolume(Contact c);
  engine::Sequence finalRulesCheck(Contact);
  engine::Sequence finalFinishVolume(Contact c);
  // Both red-light checks: the light at Others_M3[light] is on or not.
  void judgeRedLight(int light);
  // A self-switching light's verdict: recorded as every verdict is, shown
  // with the red-light pictures of its own, and counted in the summary.
  engine::Sequence judgeLight(bool ran);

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
  // A self-switching light was judged in this level: its finish shows the
  // summary too.
  bool lightsJudged_ = false;
};

}  // namespace game
