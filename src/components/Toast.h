#pragma once
// A short message over everything, for a few seconds: what a press did that
// shows nowhere else (a page opened in the browser, a video's reward or that
// there was none) and what went wrong with the saved game (it cannot be
// written now, or an unreadable one was kept aside at the start). Every scene
// has one, on its own canvas drawn last; the words are in the log too.
//
// It also watches the store: when saving stops working (a read-only folder,
// a full disk, another game holding the save) it says so at once, and once
// more when it works again; an unreadable save set aside at start is told
// once per run, naming the file it was kept as.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/Store.h"

namespace engine {
class World;
}

namespace game {

// What the video buttons answer: what the video gave (the levels' videos
// give no bonus), that none came, or that the button has none behind it.
inline constexpr const char* kNoVideo = "No video is available right now. Try again later.";
inline constexpr const char* kVideoWatched = "Thanks for watching! This video gives no bonus.";
inline constexpr const char* kNoBonusVideo = "There is no bonus video for this level.";

class Toast : public engine::Behaviour {
 public:
  // Unscaled seconds a message stays: a pause panel stops the game's clock,
  // not the toast's.
  static constexpr float kShowSeconds = 3.5f;

  engine::ObjectRef box;    // the message's panel, hidden between messages
  engine::ObjectRef words;  // its Text

  // Shows `message` on the active scene's toast (and writes it in the log,
  // so a scene without one loses nothing).
  static void say(engine::World& w, const std::string& message);
  // What is shown now, empty when nothing is.
  const std::string& showing() const { return showing_; }

  void start() override;
  void update() override;
  static void bind(engine::ClassBuilder<Toast>& b);

  // The words for a store's health, as short as a toast needs (the log has
  // the whole message, with the file's path).
  static std::string saveProblem(engine::Store::Health h);

 private:
  void show(const std::string& message);
  void watchStore();

  std::string showing_;
};

}  // namespace game
