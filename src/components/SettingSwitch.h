#pragma once
// A settings switch that shows which of its sides is set: the set side keeps
// its own colours and the others are dimmed, or, for a switch that shows one
// button at a time, only the set side's button shows. It reads the setting
// every frame it is on screen, so a panel opened, a scene entered again or a
// restart of the game shows what is set now, whoever set it.
//
// What it reads (`reads`):
//   "store"     the integer `key`: side i while it holds values[i], side
//               `unsetSide` while it holds none of them (an absent key);
//   "music"     the sound manager's music: side 0 playing, side 1 stopped;
//   "listener"  the all-sounds volume: side 0 above silence, side 1 silent;
//   "volume"    the volume of the audio source `source`, the same way;
//   "enabled"   whether `source` is enabled: side 0 enabled, side 1 not;
//   "steering"  the driving controls' scheme: sides wheel, buttons, tilt.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"

namespace game {

class SettingSwitch : public engine::Behaviour {
 public:
  // The sides of an on/off switch.
  static constexpr int kOnSide = 0;
  static constexpr int kOffSide = 1;
  // The sides of the steering switch (a tilt side is there where the scene
  // offers it).
  static constexpr int kWheelSide = 0;
  static constexpr int kButtonsSide = 1;
  static constexpr int kTiltSide = 2;

  // The looks of a side not set: a slate button with grey words.
  static constexpr engine::Color kDimmedFill{0.22f, 0.26f, 0.30f, 0.9f};
  static constexpr engine::Color kDimmedWords{0.60f, 0.65f, 0.70f, 1.0f};

  engine::Array<engine::ObjectRef> sides;
  std::string reads;
  std::string key;
  engine::Array<int32_t> values;
  int32_t unsetSide = kOnSide;
  engine::Ref<engine::AudioSource> source;
  bool swap = false;

  void start() override;
  void update() override;
  static void bind(engine::ClassBuilder<SettingSwitch>& b);

  // The side set now (-1 when the setting cannot be read).
  int setSide() const;

 private:
  // A side's own colours, as the scene gave them: its fill (its image's
  // colour, or its rectangle's where it has no image) and its words.
  struct Look {
    engine::Color* fill = nullptr;
    engine::Color fillColour;
    std::vector<std::pair<engine::Text*, engine::Color>> words;
  };
  void show(int side);

  std::vector<Look> looks_;
  int shown_ = -1;
};

}  // namespace game
