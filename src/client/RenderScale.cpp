/*
 * Chooses an index into kSteps from measured frame times, a higher index meaning a smaller
 * picture. frame first settles any step on trial, then weighs a new move. step_ stays between
 * highest_ and lowest_.
 */
#include "client/RenderScale.h"

#include <algorithm>

namespace client {

// Written as a negation so that NaN also means automatic.
RenderScale::RenderScale(float setting) : automatic_(!(setting > 0)) {
  if (!automatic_) fixed_ = std::clamp(setting, kLowest, kHighest);
  window_.reserve(kWindowFrames);
}

void RenderScale::resize(int width, int height) {
  const double pixels = double(std::max(width, 1)) * double(std::max(height, 1));
  // The smallest scale stands if none fits. 1920x1080 is 2,073,600 pixels: 0.7 leaves 1,016,064,
  // too many, and 0.6 leaves 746,496, so step 3.
  highest_ = kStepCount - 1;
  for (int s = 0; s < kStepCount; ++s)
    if (pixels * kSteps[s] * kSteps[s] <= kPixelBudget) {
      highest_ = s;
      break;
    }
  step_ = highest_;
  lowest_ = kStepCount - 1;
  calm_ = 0;
  before_ = 0;
  window_.clear();
}

void RenderScale::frame(double workMs) {
  if (!automatic_) return;
  window_.push_back(workMs);
  if (int(window_.size()) < kWindowFrames) return;
  auto middle = window_.begin() + kWindowFrames / 2;
  std::nth_element(window_.begin(), middle, window_.end());
  const double median = *middle;
  window_.clear();
  if (before_ > 0) {
    // The step down on trial: kept if it paid, else undone for good.
    const bool paid = median <= before_ * kMustSave;
    before_ = 0;
    if (!paid) {
      --step_;
      // Holds until the next resize.
      lowest_ = step_;
      return;
    }
  }
  if (median > kDownAboveMs) {
    calm_ = 0;
    if (step_ < lowest_) {
      before_ = median;
      ++step_;
    }
  } else if (median < kUpBelowMs && step_ > highest_) {
    if (++calm_ >= kCalmWindows) {
      --step_;
      calm_ = 0;
    }
  } else {
    calm_ = 0;
  }
}

}  // namespace client
