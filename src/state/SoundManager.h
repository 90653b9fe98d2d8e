#pragma once
// The one process-wide owner of the game's music. Its object survives every
// scene load; the first manager created becomes Instance and stays it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

namespace engine { class AudioSource; }

namespace game {

class SoundManager : public engine::Behaviour {
 public:
  // The manager every caller uses. Reading it while no manager exists raises
  // a runtime error in the caller's handler instead of crashing.
  static SoundManager& instance();
  static SoundManager* Instance;

  std::string menuSound = "menuSound";
  std::string menu = "menu";
  std::string game = "game";
  std::string game1 = "game1";
  std::string engine = "engine";
  std::string beep = "beep";

  void PlaymenuSound();
  void PlaymenuSoundoff();
  void PlayMenuMusic();
  void PlayGameMusic();
  void PlayGameMusicoff();
  void PlayGameMusic1();
  void PlayGameMusic1off();
  void PlayChristmasMusic();
  void StopMusic();
  void PlayClickSound();
  void PlayEngineStartSound();
  void PlayBeepSound();

  // The source on the manager's own object, and the one on its child 0.
  engine::AudioSource& music() const;
  engine::AudioSource& effects() const;

  void awake() override;
  void onDestroy() override;

  static void bind(engine::ClassBuilder<SoundManager>& b);

 private:
  void music(const std::string* clip, bool play, bool checkMusicKey = true);
  void effect(const std::string& clip);
};

}  // namespace game
