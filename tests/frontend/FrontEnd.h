#pragma once
// The front end's scenes, launched as the game launches, over a copy of the
// front-end content with small stand-ins for the three level scenes (so these
// tests do not depend on the levels' content) and a store prepared before
// the launch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/scene/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "state/Selections.h"
#include "support/Content.h"
#include "support/TestWorld.h"

namespace frontend_test {

inline const std::vector<std::string> kFrontEndScenes = {"Consent", "Splash", "Main", "ModeSelectionBus",
                                                       "MainMenuScene", "GamePlayBus"};

struct FrontEnd {
  testing_support::ContentCopy dir{kFrontEndScenes};
  std::unique_ptr<engine::World> world;

  FrontEnd() {
    for (const char* s : {"Mode1", "Mode2", "Mode3"}) dir.standIn(s);
    game::selections::reset();
  }

  // Keys written before the launch, as a store left by earlier runs.
  void prefs(const std::function<void(engine::Store&)>& fill) {
    engine::Store s(dir / "store.db");
    fill(s);
    s.commit();
  }

  engine::World& launch(const std::string& scene = "") {
    std::string error;
    world = game::launch({.store = dir / "store.db", .content = dir.path(), .scene = scene}, error);
    if (!world) throw std::runtime_error("launch failed: " + error);
    return *world;
  }
  // The main menu of a player who has saved a name (it opens without the
  // name entry), with `fill`'s keys written before, as by earlier runs.
  engine::World& launchMenu(const std::function<void(engine::Store&)>& fill = {}) {
    prefs([&](engine::Store& s) {
      s.setInt("PF_Panel", 10);
      if (fill) fill(s);
    });
    return launch("Main");
  }

  engine::World& w() { return *world; }
  engine::Store& store() { return world->store(); }

  engine::Object& at(const std::string& id) {
    engine::Object* o = world->findById(id);
    if (!o) throw std::runtime_error("no object '" + id + "'");
    return *o;
  }
  bool active(const std::string& id) { return at(id).activeInHierarchy(); }
  bool activeSelf(const std::string& id) { return at(id).activeSelf(); }
  std::string text(const std::string& id) { return at(id).need<engine::Text>().text; }
  float fill(const std::string& id) { return at(id).need<engine::Image>().fillAmount(); }
  // Presses a control as a player would; empty when it took the press.
  std::string click(const std::string& id) { return engine::ui::click(*world, at(id)); }

  template <class C>
  C& find() {
    C* c = world->findFirst<C>();
    if (!c) throw std::runtime_error("no such behaviour in the scene");
    return *c;
  }
  // Calls a registered operation as a control does; false if it failed inside.
  bool call(engine::Component& c, const std::string& op) { return world->callOperation(c, op, {}); }
  bool call(engine::Component& c, const std::string& op, int arg) {
    return world->callOperation(c, op, engine::OpArg{engine::ArgKind::Int, arg, {}});
  }
  bool call(engine::Component& c, const std::string& op, const std::string& arg) {
    return world->callOperation(c, op, engine::OpArg{engine::ArgKind::String, 0, arg});
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame();
  }
  void seconds(double s) { testing_support::runSeconds(*world, s); }
  std::string scene() const { return world->activeSceneName(); }
  // Advertising calls made since the last look, comma-separated.
  std::string ads() { return testing_support::takeAds(*world); }
};

}  // namespace frontend_test
