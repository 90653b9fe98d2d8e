#pragma once
// A level's traffic that follows the main menu's traffic setting: its object
// stays shown only while "Traffic_OK" is 6 (the setting on); otherwise it is
// hidden as the level starts, before any car moves.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class TrafficSwitch : public engine::Behaviour {
 public:
  void start() override;

  static void bind(engine::ClassBuilder<TrafficSwitch>& b);
};

}  // namespace game
