/*
 * Keeps the named axes, clamped to -1..1 when set; one never set reads 0.
 */
#include "engine/services/Input.h"

#include <algorithm>

namespace engine {

float Input::axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(const std::string& name, float value) { axes_[name] = std::clamp(value, -1.0f, 1.0f); }

}  // namespace engine
