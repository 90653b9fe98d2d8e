#pragma once
// The privacy consent that opens the game: asks once for acceptance of the
// policy ("PPP" 5) and then passes on to the splash.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class PP : public engine::BehaviourOf<PP> {
 public:
  // With the policy accepted, the consent passes on to the splash this long after it starts.
  static constexpr double kAcceptedShown = 2;

  engine::ObjectRef PP_Panel;  // the policy panel: accept button and policy link

  void start() override;
  void Delay();
  void Accept();
  void Open_Link(const std::string& link);

  static void bind(engine::ClassBuilder<PP>& b);
};

}  // namespace game
