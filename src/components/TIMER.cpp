/*
 * Adds each frame's delta time to a double sum while counting, copies it to the float field and
 * writes the formatted result to the label. Every read of the sum goes through seconds(), which
 * first takes up a field value changed from outside.
 */
#include "components/TIMER.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/scene/World.h"

namespace game {

namespace {
// At least two digits, a minus sign in front of a negative number.
std::string twoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld",
                static_cast<long long>(v < 0 ? -v : v));
  return buf;
}

int64_t floorToInt(double v) {
  // A NaN or infinite time shows as zero, since casting it to an integer would be undefined.
  if (!std::isfinite(v)) return 0;
  constexpr double kLimit = 9.0e15;  // far past any drive; keeps the cast defined
  return static_cast<int64_t>(std::floor(std::fmax(-kLimit, std::fmin(kLimit, v))));
}
}  // namespace

void TIMER::start() { UpdateTimeText(); }

void TIMER::update() {
  if (!counting) return;
  sum_ = seconds() + static_cast<double>(engine::world().deltaTime());
  elapsedTime = static_cast<float>(sum_);
  // Both floats must change together, or the next seconds() would take the rounded field for an
  // outside write and lose the sum's precision.
  mirrored_ = elapsedTime;
  UpdateTimeText();
}

void TIMER::StartCounting() { counting = true; }

void TIMER::StopCounting() { counting = false; }

void TIMER::ResetTimer() {
  elapsedTime = 0.0f;
  mirrored_ = 0.0f;
  sum_ = 0.0;
  UpdateTimeText();
}

void TIMER::UpdateTimeText() { timeText->text = format(seconds()); }

double TIMER::seconds() {
  if (elapsedTime != mirrored_) {
    sum_ = elapsedTime;
    mirrored_ = elapsedTime;
  }
  return sum_;
}

std::string TIMER::format(double seconds) {
  // 125.7 seconds gives 2 whole minutes and 5 whole seconds, shown as "02:05".
  int64_t minutes = floorToInt(seconds / 60.0);
  int64_t secs = floorToInt(std::fmod(seconds, 60.0));
  return twoDigits(minutes) + ":" + twoDigits(secs);
}

void TIMER::bind(engine::ClassBuilder<TIMER>& b) {
  b.field("timeText", &TIMER::timeText)
      .field("elapsedTime", &TIMER::elapsedTime)
      .field("counting", &TIMER::counting)
      .op("StartCounting", &TIMER::StartCounting)
      .op("StopCounting", &TIMER::StopCounting)
      .op("ResetTimer", &TIMER::ResetTimer)
      .op("UpdateTimeText", &TIMER::UpdateTimeText);
}
ENGINE_REGISTER(TIMER)

}  // namespace game
