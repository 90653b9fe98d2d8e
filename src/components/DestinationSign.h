#pragma once
// A bus's destination display: shows the route of the level being played
// (its mode's selected level) on the LedSign of its object, or the one
// route it has where no level is played (the menus, the garage).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class DestinationSign : public engine::Behaviour {
 public:
  // Which level selection picks the route: none (the menus) or a mode's.
  static constexpr int32_t kNoLevel = 0;
  static constexpr int32_t kMode1 = 1;
  static constexpr int32_t kMode2 = 2;
  static constexpr int32_t kMode3 = 3;

  engine::Array<std::string> routes;  // one per level of the mode, or one
  int32_t mode = kNoLevel;

  // The route shown for the selection now.
  std::string route() const;
  void start() override;

  static void bind(engine::ClassBuilder<DestinationSign>& b);
};

}  // namespace game
