#pragma once
// The level clock: counts game time (it stands still while the time scale is
// 0) and shows it as minutes and seconds, "mm:ss", on a label.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"

namespace game {

class TIMER : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> timeText;  // shows the elapsed time
  float elapsedTime = 0.0f;            // elapsed game time in seconds while counting
  bool counting = true;                // whether time is added each frame

  void start() override;
  void update() override;

  void StartCounting();
  void StopCounting();
  void ResetTimer();
  void UpdateTimeText();

  // The elapsed seconds as summed (the field holds them rounded to a float).
  double seconds();
  // "mm:ss": whole minutes and whole seconds past the minute, each at least
  // two digits; minutes past 99 are printed in full ("100:00").
  static std::string format(double seconds);

  static void bind(engine::ClassBuilder<TIMER>& b);

 private:
  // The running sum. A 32-bit float that takes 1/60 s sixty times a second
  // drifts by seconds over a long drive, so the sum is kept in double and the
  // field only mirrors it. A value written into the field from outside (the
  // console, content) is taken up as the new sum.
  double sum_ = 0.0;
  float mirrored_ = 0.0f;
};

}  // namespace game
