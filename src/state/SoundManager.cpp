/*
 * Plays the game's music and effects through two audio sources, one on the manager's own object
 * and one on its child 0. The music operations go through the private music(), which sets the
 * clip, reads the key and then plays or stops; the engine start and the beep go through effect(),
 * which reads its key before it touches the source. A manager's awake() must have run before
 * instance() is called. The clip held by the music source is shared state: an operation that
 * passes no clip works on the one already there.
 */
#include "state/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/Validator.h"
#include "engine/scene/World.h"
#include "state/Keys.h"

namespace game {

using engine::AudioSource;

SoundManager* SoundManager::Instance = nullptr;

SoundManager& SoundManager::instance() {
  if (!Instance) throw engine::ScriptError("SoundManager.Instance is empty: no sound manager exists", "Instance");
  return *Instance;
}

void SoundManager::awake() {
  if (!Instance) Instance = this;
  engine::world().dontDestroyOnLoad(&object());
}

void SoundManager::onDestroy() {
  // Instance is cleared only by the manager it points to, so destroying another one leaves the
  // first reachable.
  if (Instance == this) Instance = nullptr;
}

AudioSource& SoundManager::music() const { return object().need<AudioSource>(); }
AudioSource& SoundManager::effects() const { return object().child(0).need<AudioSource>(); }

// Every music operation but StopMusic acts only while the key "Music" reads 0,
// and the effects and the click only while "Sound" reads 0. Nothing in the
// game writes either key, so the operations always act.
void SoundManager::music(const std::string* clip, bool play, bool checkMusicKey) {
  AudioSource& src = music();
  // The clip is set before the key is read, so a call that the key turns away still changes what a
  // later call without a clip will play.
  if (clip) src.clip = *clip;
  if (checkMusicKey && engine::world().store().getInt(keys::kManagerMusic) != keys::kManagerPlays) return;
  if (play) src.play();
  else src.stop();
}

void SoundManager::effect(const std::string& clip) {
  if (engine::world().store().getInt(keys::kManagerSound) != keys::kManagerPlays) return;
  AudioSource& src = effects();
  src.clip = clip;
  src.play();
}

void SoundManager::PlaymenuSound() { music(&menuSound, true); }
void SoundManager::PlaymenuSoundoff() { music(&menuSound, false); }
void SoundManager::PlayMenuMusic() { music(&menu, true); }
void SoundManager::PlayGameMusic() { music(&game, true); }
void SoundManager::PlayGameMusicoff() { music(&game, false); }
void SoundManager::PlayGameMusic1() { music(&game1, true); }
void SoundManager::PlayGameMusic1off() { music(&game1, false); }
void SoundManager::PlayChristmasMusic() { music(nullptr, true); }
// Passing false skips the key, so music that is already playing can be stopped whatever the key
// reads. The clip stays on the source.
void SoundManager::StopMusic() { music(nullptr, false, false); }
void SoundManager::PlayClickSound() {
  if (engine::world().store().getInt(keys::kManagerSound) != keys::kManagerPlays) return;
  music().play();
}
void SoundManager::PlayEngineStartSound() { effect(engine); }
void SoundManager::PlayBeepSound() { effect(beep); }

void SoundManager::bind(engine::ClassBuilder<SoundManager>& b) {
  b.field("menuSound", &SoundManager::menuSound)
      .field("menu", &SoundManager::menu)
      .field("game", &SoundManager::game)
      .field("game1", &SoundManager::game1)
      .field("engine", &SoundManager::engine)
      .field("beep", &SoundManager::beep)
      .op("PlaymenuSound", &SoundManager::PlaymenuSound)
      .op("PlaymenuSoundoff", &SoundManager::PlaymenuSoundoff)
      .op("PlayMenuMusic", &SoundManager::PlayMenuMusic)
      .op("PlayGameMusic", &SoundManager::PlayGameMusic)
      .op("PlayGameMusicoff", &SoundManager::PlayGameMusicoff)
      .op("PlayGameMusic1", &SoundManager::PlayGameMusic1)
      .op("PlayGameMusic1off", &SoundManager::PlayGameMusic1off)
      .op("PlayChristmasMusic", &SoundManager::PlayChristmasMusic)
      .op("StopMusic", &SoundManager::StopMusic)
      .op("PlayClickSound", &SoundManager::PlayClickSound)
      .op("PlayEngineStartSound", &SoundManager::PlayEngineStartSound)
      .op("PlayBeepSound", &SoundManager::PlayBeepSound)
      .check([](const SoundManager& s, engine::Validator& v) {
        if (!s.object().get<AudioSource>()) v.fail("music source", "an audio source on the manager's object");
        // childOrNull comes first so that child(0) is asked for only when that child exists;
        // effects() relies on both the child and its source.
        if (!s.object().childOrNull(0) || !s.object().child(0).get<AudioSource>())
          v.fail("effects source", "an audio source on child 0");
      });
}
ENGINE_REGISTER(SoundManager)

}  // namespace game
