#include "engine/audio/AudioSource.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"

namespace engine {

namespace {
std::map<std::string, double> loadClipTable(const std::filesystem::path& dir) {
  std::map<std::string, double> out;
  std::ifstream in(dir / "audio" / "clips.json");
  if (!in) return out;
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return out;
  for (auto& [k, v] : j.items())
    if (v.is_number()) out[k] = v.get<double>();
    else if (v.is_object() && v.contains("length") && v["length"].is_number()) out[k] = v["length"].get<double>();
  return out;
}
}  // namespace

double AudioSource::clipLength(const std::string& clip) {
  static std::map<std::string, double> table;
  static std::filesystem::path loadedFrom;
  World* w = World::currentOrNull();
  if (w && loadedFrom != w->contentDir()) {
    table = loadClipTable(w->contentDir());
    loadedFrom = w->contentDir();
  }
  auto it = table.find(clip);
  return it == table.end() ? 1.0 : it->second;
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || clip.empty()) return;
  playing_ = true;
  startedAt_ = world().unscaledTime();
  ++plays_;
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
  if (!playing_ || !isActiveAndEnabled()) return false;
  if (loop) return true;
  return playTime() < clipLength(clip) - 1e-9;
}

double AudioSource::playTime() const {
  if (!playing_) return 0;
  World* w = World::currentOrNull();
  return w ? w->unscaledTime() - startedAt_ : 0;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { playing_ = false; }

void AudioSource::bind(ClassBuilder<AudioSource>& b) {
  b.kind("audio")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake);
}
ENGINE_REGISTER(AudioSource)

}  // namespace engine
