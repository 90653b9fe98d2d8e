#pragma once
// The game's sounds, made by the game itself: every clip name an audio
// source may play becomes a synthesised sound (music loops, the engine's
// hum, the horn, beeps, doors, coins...). No sound files are read.
#include <memory>
#include <string>
#include <vector>

namespace client::synth {

constexpr int kRate = 44100;

struct Clip {
  std::vector<float> samples;  // mono, -1..1
  std::string kind;            // which sound it was made as ("music", "engine", ...)
};

// Which sound a clip name is made as: "menuSound" -> "music", "horn" -> "horn";
// names we do not know get a soft "blip".
std::string kindOf(const std::string& clipName);
// Builds the clip for a name (the same name always gives the same sound).
std::shared_ptr<const Clip> make(const std::string& clipName);
// Cached make(): the first call for a name builds it. Main thread only.
std::shared_ptr<const Clip> get(const std::string& clipName);

}  // namespace client::synth
