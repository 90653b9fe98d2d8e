#pragma once
// Mixes what the world's audio sources are playing. The main loop hands
// over, each frame, the list of playing sources (clip, volume times the
// listener volume, pitch, loop); the audio device's thread pulls samples.
// Gains glide over a few milliseconds so starts, stops and volume changes
// do not click.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/Synth.h"

namespace engine { class World; }

namespace client {

struct VoiceRequest {
  const void* source = nullptr;  // identifies the audio source
  uint32_t play = 0;             // its play count: a new play restarts the sound
  std::string clip;
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  double startAt = 0;  // seconds into the clip (a source already playing when first seen)
};

class Mixer {
 public:
  // What every active audio source of the world is playing now.
  static std::vector<VoiceRequest> collect(const engine::World& w);

  // Main thread: the sounds that should play from now on.
  void update(const std::vector<VoiceRequest>& playing);
  // Audio thread: interleaved stereo float samples.
  void mix(float* stereo, int frames);
  int voices() const;

 private:
  struct Voice {
    const void* source;
    uint32_t play;
    std::shared_ptr<const synth::Clip> clip;
    double pos = 0;
    float gain = 0, target = 0, pitch = 1;
    bool loop = false, wanted = true, done = false;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
};

}  // namespace client
