/*
 * Picks a route once, at start, from the level selected for the sign's mode and writes it to the
 * LedSign on the same object; without one, nothing happens.
 */
#include "components/DestinationSign.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/LedSign.h"
#include "state/Selections.h"

namespace game {

// Levels index the list from zero: with three routes, level 5 is clamped to 2, and kNoLevel takes
// the first. The clamp needs a non-empty list.
std::string DestinationSign::route() const {
  int32_t level = 0;
  switch (mode) {
    case kMode1: level = selections::levelMode1; break;
    case kMode2: level = selections::levelMode2; break;
    case kMode3: level = selections::levelMode3; break;
    default: break;
  }
  // A level past the list (set from outside) shows the last route rather than none.
  return routes[std::clamp(level, 0, routes.length() - 1)];
}

void DestinationSign::start() {
  if (auto* sign = object().get<engine::LedSign>()) sign->text = route();
}

void DestinationSign::bind(engine::ClassBuilder<DestinationSign>& b) {
  b.field("routes", &DestinationSign::routes, engine::need().len(1))
      .field("mode", &DestinationSign::mode, engine::need().range(kNoLevel, kMode3));
}
ENGINE_REGISTER(DestinationSign)

}  // namespace game
