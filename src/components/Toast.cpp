#include "components/Toast.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

// The message of the moment lives with the world, not with a scene's toast:
// a message said just before a scene changes goes on showing in the next.
struct Said {
  const engine::World* world = nullptr;
  std::string text;
  double until = 0;  // the world's unscaled time when it goes
};
Said& said() {
  static Said s;
  return s;
}

// What has been told of the store this run, so that a scene change does not
// tell it again.
struct Told {
  const engine::Store* store = nullptr;
  engine::Store::Health health = engine::Store::Health::Ok;
  std::filesystem::path keptAside;
};
Told& told() {
  static Told t;
  return t;
}

}  // namespace

void Toast::say(engine::World& w, const std::string& message) {
  w.log().write("toast: " + message);
  said() = {&w, message, w.unscaledTime() + kShowSeconds};
}

std::string Toast::saveProblem(engine::Store::Health h) {
  using H = engine::Store::Health;
  switch (h) {
    case H::Ok: return "Your progress is being saved again.";
    case H::NotRead: return "Your saved progress cannot be read right now. What you do now is kept.";
    case H::ReadOnly: return "Your progress cannot be saved: the save folder cannot be written.";
    case H::InUseElsewhere: return "The game is open elsewhere: progress made here is not saved.";
    case H::Unwritable: return "Your progress cannot be saved right now (is the disk full?). It is kept.";
  }
  return {};
}

void Toast::start() { update(); }

void Toast::update() {
  watchStore();
  engine::World& w = *object().world();
  const Said& s = said();
  const bool on = s.world == &w && w.unscaledTime() < s.until;
  if (on && s.text != showing_) show(s.text);
  if (!on && !showing_.empty()) show({});
}

void Toast::show(const std::string& message) {
  showing_ = message;
  if (auto* t = words->get<engine::Text>()) t->text = message;
  box->setActive(!message.empty());
}

void Toast::watchStore() {
  engine::World& w = *object().world();
  engine::Store& store = w.store();
  Told& t = told();
  if (t.store != &store) t = {&store, engine::Store::Health::Ok, {}};
  const std::filesystem::path aside = store.keptAside();
  if (!aside.empty() && aside != t.keptAside) {
    t.keptAside = aside;
    say(w, "Your old save could not be read. It was kept as " + aside.filename().string() + ", and a new one started.");
  }
  const engine::Store::Health now = store.health();
  if (now != t.health) {
    t.health = now;
    // The store logs the whole story itself (the launch, a failed commit).
    say(w, saveProblem(now));
  }
}

void Toast::bind(engine::ClassBuilder<Toast>& b) {
  b.field("box", &Toast::box, engine::need()).field("words", &Toast::words, engine::need().with("Text"));
}
ENGINE_REGISTER(Toast)

}  // namespace game
