#pragma once
// A checkpoint marker on the route. When one of the player's buses drives
// through its trigger, the marker's two parts and the trigger go, and the
// effect shows; the effect's sound follows the game-sound setting.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Chakpoint : public engine::Behaviour {
 public:
  engine::ObjectRef outer;         // outer part of the marker, removed on contact
  engine::ObjectRef inner;         // inner part of the marker, removed on contact
  engine::ObjectRef ectiveeffect;  // effect shown on contact, with an audio source
  engine::ObjectRef triger;        // the trigger object, removed on contact

  // The tags the player's buses carry: Player (every level's bus), and the
  // three a second, third and fourth player's bus would.
  static constexpr std::array<const char*, 4> kPlayerTags{"Player", "Player2", "Player3", "Player4"};
  static bool isPlayerTag(const std::string& tag);

  void start() override;
  void onTriggerEnter(engine::BoxCollider& other) override;

  static void bind(engine::ClassBuilder<Chakpoint>& b);
};

}  // namespace game
