#pragma once
// How many of the window's pixels the 3D world is drawn with. A software
// renderer (and a phone's GPU on a sharp screen) pays for every pixel it
// shades, so the world is drawn smaller, stretched over the window and the
// controls and texts drawn over it at the window's own pixels, as phone
// games do: the flat-coloured world looks the same a little softer, while
// the texts stay sharp.
//
// A fixed setting holds. The automatic one starts at the largest step whose
// pixels fit the pixel budget (a phone's sharp screen starts lower), then
// follows the frames' own work, judged a window of frames at a time by
// their median: over the budget, it tries a step down and keeps it only if
// the frames got cheaper by enough to pay for the stretch; where they did
// not (the work is not in the pixels), it goes back and tries no lower.
// Well inside the budget for several windows, it steps back up, so that it
// does not swing between two steps. No OpenGL here.
#include <vector>

namespace client {

class RenderScale {
 public:
  // The scales the automatic setting steps through, largest first.
  static constexpr float kSteps[] = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
  static constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];
  // The most pixels the automatic setting starts the world with: a
  // 1280x720 window's own.
  static constexpr double kPixelBudget = 1280.0 * 720.0;
  // Frames judged together; their median is the window's figure.
  static constexpr int kWindowFrames = 30;
  // A window's median work above this: one step down. It leaves room
  // under the frame budget of 8 ms for the frames that take longer.
  static constexpr double kDownAboveMs = 6.0;
  // ... below this for kCalmWindows windows in a row: one step up. A step
  // up draws about 1.4 times the pixels: from under this it stays under
  // kDownAboveMs.
  static constexpr double kUpBelowMs = 3.5;
  static constexpr int kCalmWindows = 4;
  // A step down is kept when the next window's median is at most this part
  // of the one before it: a step draws about 0.7 times the pixels, and a
  // busy machine's frames wander by a tenth from one window to the next.
  static constexpr double kMustSave = 0.85;
  // The lowest and highest scale a fixed setting may ask for.
  static constexpr float kLowest = 0.25f, kHighest = 1.0f;
  // The setting that lets the frames choose.
  static constexpr float kAutomatic = 0;

  // `setting`: kAutomatic, or a scale from kLowest to kHighest (clamped).
  explicit RenderScale(float setting = kAutomatic);

  // The window's drawing size changed: the automatic setting starts over
  // from what the pixel budget allows.
  void resize(int width, int height);
  // One frame's own work, in milliseconds (without any wait for the display).
  void frame(double workMs);

  float scale() const { return automatic_ ? kSteps[step_] : fixed_; }
  bool automatic() const { return automatic_; }

 private:
  bool automatic_;
  float fixed_ = 1;
  int step_ = 0;     // into kSteps
  int highest_ = 0;  // the largest step the pixel budget allows
  int lowest_ = kStepCount - 1;  // the smallest step worth trying
  int calm_ = 0;     // windows in a row well inside the budget
  double before_ = 0;  // the median before a step down on trial; 0: none on trial
  std::vector<double> window_;
};

}  // namespace client
