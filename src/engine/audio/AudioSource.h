#pragma once
// An audio source: a clip played from the start by play() until stop(), or
// until a clip that does not loop has run its length. A disabled source does
// not play. The windowed client mixes what is playing; headless, the source
// only records.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::string clip;  // empty: no clip
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void stop();
  bool isPlaying() const;
  // Seconds since the current play began (unscaled), 0 when stopped.
  double playTime() const;
  // Bumped by every play, so the mixer restarts the sound.
  uint32_t playCount() const { return plays_; }

  void onEnable() override;
  void onDisable() override;

  // Length of a clip in seconds, from content/audio/clips.json (1 s if unknown).
  static double clipLength(const std::string& clip);

  static void bind(ClassBuilder<AudioSource>& b);

 private:
  bool playing_ = false;
  double startedAt_ = 0;
  uint32_t plays_ = 0;
};

}  // namespace engine
