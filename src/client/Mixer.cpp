/*
 * Turns the world's playing sources into stereo samples in three stages. collect reads the world
 * into requests, update matches those to voices, and mix advances the voices and adds them up.
 * update and mix run on different threads and share voices_ under mutex_. update only sets targets
 * and flags on existing voices; mix moves their gain and position and erases the finished ones.
 */
#include "client/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"

namespace client {

std::vector<VoiceRequest> Mixer::collect(const engine::World& w) {
  std::vector<VoiceRequest> out;
  float listener = std::clamp(w.listenerVolume(), 0.0f, 1.0f);
  for (engine::AudioSource* a : w.findAll<engine::AudioSource>()) {
    if (!a->isPlaying()) continue;
    VoiceRequest r;
    r.source = a;
    r.play = a->playCount();
    r.clip = a->clip;
    // A muted source is still requested with gain 0, so its voice keeps its place in the clip.
    r.gain = std::clamp(a->volume, 0.0f, 1.0f) * listener;
    r.pitch = std::clamp(a->pitch, 0.1f, 4.0f);
    r.loop = a->loop;
    r.startAt = a->playTime();
    out.push_back(std::move(r));
  }
  return out;
}

void Mixer::update(const std::vector<VoiceRequest>& playing) {
  // Clips are made here, on the main thread, never on the audio thread.
  std::vector<std::shared_ptr<const synth::Clip>> clips;
  clips.reserve(playing.size());
  for (auto& r : playing) clips.push_back(synth::get(r.clip));

  // Locked only once the clips are ready, so mix never waits while they are made.
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& v : voices_) v.wanted = false;
  for (size_t i = 0; i < playing.size(); ++i) {
    const VoiceRequest& r = playing[i];
    // A new play count matches no voice: the sound starts afresh while the old voice fades out.
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
      return v.source == r.source && v.play == r.play && v.clip == clips[i] && !v.done;
    });
    if (it == voices_.end()) {
      Voice v{r.source, r.play, clips[i]};
      double len = static_cast<double>(clips[i]->samples.size());
      v.pos = r.startAt * synth::kRate;
      // Joining a looped one-second clip at 2.5 s starts it halfway through. The length check
      // avoids a remainder by zero.
      if (r.loop && len > 0) v.pos = std::fmod(v.pos, len);
      if (!r.loop && v.pos >= len) continue;  // already over
      // A sound that starts now starts at full level; one joined late fades in.
      v.gain = r.startAt < 0.05 ? r.gain : 0.0f;
      voices_.push_back(v);
      it = voices_.end() - 1;
    }
    it->wanted = true;
    it->target = r.gain;
    it->pitch = r.pitch;
    it->loop = r.loop;
  }
  for (auto& v : voices_)
    if (!v.wanted) v.target = 0;
}

int Mixer::voices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(voices_.size());
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  const float glide = 1.0f / (0.015f * synth::kRate);  // full scale in 15 ms
  for (auto& v : voices_) {
    const auto& s = v.clip->samples;
    const double len = static_cast<double>(s.size());
    if (len < 2) {
      v.done = true;
      continue;
    }
    for (int i = 0; i < frames; ++i) {
      if (v.gain < v.target) v.gain = std::min(v.target, v.gain + glide);
      else if (v.gain > v.target) v.gain = std::max(v.target, v.gain - glide);
      // Only an unwanted voice ends at silence; a wanted one plays on unheard.
      if (!v.wanted && v.gain <= 0) {
        v.done = true;
        break;
      }
      size_t i0 = static_cast<size_t>(v.pos);
      // Position 10.25 blends three quarters of sample 10 with a quarter of sample 11. After the
      // last sample, a loop blends into its first.
      size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
      float f = static_cast<float>(v.pos - static_cast<double>(i0));
      float x = (s[i0] + (s[i1] - s[i0]) * f) * v.gain;
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.pos += v.pitch;
      if (v.pos >= len) {
        // The remainder keeps the overshoot: in 100 samples, 101.5 becomes 1.5, so the loop stays
        // in time.
        if (v.loop) v.pos = std::fmod(v.pos, len);
        else {
          v.done = true;
          break;
        }
      }
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
  // Gentle limiting: loud moments bend rather than wrap.
  for (int i = 0; i < frames * 2; ++i) {
    // 0.2 becomes about 0.19, 1 becomes 0.8.
    float x = out[i];
    out[i] = x / (1.0f + std::fabs(x) * 0.25f);
  }
}

}  // namespace client
