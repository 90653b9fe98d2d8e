#pragma once
// A volume slider that shows the stored volume each time it comes on screen
// (its panel opened, its scene entered), rather than where the scene file put
// it. While it is on screen it stays where it is: the player moves it, and
// the sound switches leave it alone.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace game {

class StoredVolume : public engine::Behaviour {
 public:
  std::string key;  // the float key the slider's operation writes

  void update() override;
  static void bind(engine::ClassBuilder<StoredVolume>& b);

 private:
  // The frame this slider was last on screen: a gap means it came back.
  uint64_t lastSeen_ = 0;
  bool seen_ = false;
};

}  // namespace game
