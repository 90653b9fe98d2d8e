#pragma once
// Pointer input and the virtual axes, sampled once per frame. The windowed
// client, the autopilot and tests feed it.
#include <string>
#include <unordered_map>

namespace engine {

class Input {
 public:
  // Pointer: primary button went down this frame, is held, and "Mouse X"
  // (horizontal movement this frame in pixels x 0.1, positive to the right).
  bool pointerDown = false;
  bool pointerHeld = false;
  float mouseX = 0;

  float axis(const std::string& name) const;
  void setAxis(const std::string& name, float value);
  float getAxis(const std::string& name) const { return axis(name); }

  // Clears what lasts one frame only.
  void endFrame() { pointerDown = false; mouseX = 0; }

 private:
  std::unordered_map<std::string, float> axes_;
};

}  // namespace engine
