#pragma once
// A headless world standing in the Mode 1 scene with a chosen bus and level.
//
// It starts the game as a launch does (the launch scene's first frame, then
// "Mode1"). While the launch scene cannot be loaded in this build (its
// classes live in folders not built here), it builds the world by hand
// instead: the game's build list and content, a sound manager made in code,
// then "Mode1".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Launch.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "sim/vehicle/DrivingControls.h"
#include "modes/mode1/GamePlayeBusss.h"
#include "modes/mode1/PlayerBusSim.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "state/SoundManager.h"
#include "support/TestWorld.h"

namespace mode1_test {

inline std::unique_ptr<engine::World> startMode1(int vehicle, int level, std::string& how) {
  game::selections::reset();
  game::selections::vehicle = vehicle;
  game::selections::levelMode1 = level;
  std::string err;
  game::LaunchOptions lo;
  lo.memoryStore = true;
  lo.scene = game::scenes::kMode1;
  auto w = game::launch(lo, err);
  if (w) {
    how = "launch";
    return w;
  }
  if (err.find(game::scenes::kConsent) == std::string::npos) {
    ADD_FAILURE() << err;
    return nullptr;
  }
  how = "hand-built";
  engine::WorldOptions o;
  o.buildList = game::buildList();
  o.contentDir = game::defaultContentDir();
  w = std::make_unique<engine::World>(std::move(o));
  engine::Object& sm = w->createObject("SoundManager");
  sm.add<engine::AudioSource>().loop = true;
  auto fx = std::make_unique<engine::Object>("SoundEffects");
  fx->add<engine::AudioSource>();
  sm.addChild(std::move(fx));
  sm.add<game::SoundManager>();
  if (!w->loadSceneNow(game::scenes::kMode1)) {
    ADD_FAILURE() << w->lastLoadError();
    return nullptr;
  }
  w->frame();  // the scene's starts
  return w;
}

class Mode1World {
 public:
  Mode1World(int vehicle = 0, int level = 0) { w_ = startMode1(vehicle, level, how_); }
  // Process-wide choices go back to their launch values for the tests that follow.
  ~Mode1World() {
    w_.reset();
    game::selections::reset();
    engine::DrivingControls::setScheme(engine::ControlScheme::Wheel);
  }
  Mode1World(const Mode1World&) = delete;
  Mode1World& operator=(const Mode1World&) = delete;

  bool ok() const { return w_ != nullptr; }
  engine::World& w() { return *w_; }
  const std::string& how() const { return how_; }

  game::GamePlayeBusss& gp() { return *w_->findFirst<game::GamePlayeBusss>(); }
  engine::Object& bus() { return *gp().Playerbus[game::selections::vehicle]; }
  engine::Object& asset(int i) { return *gp().AssetsBus[i]; }
  engine::Object& panel(int i) { return *gp().Panels[i]; }
  engine::Object& level() { return *gp().LevelsBus[game::selections::levelMode1]; }
  engine::Object& byId(const std::string& id) {
    engine::Object* o = w_->findById(id);
    if (!o) throw std::runtime_error("no object " + id);
    return *o;
  }
  // A trigger volume of the current level: "passengerStop", "tollAhead", "tollPlaza", "finish".
  engine::Object& volume(const std::string& what) {
    return byId("L" + std::to_string(game::selections::levelMode1) + "_" + what);
  }
  // The bus meets a volume as the physics would.
  void touch(engine::Object& a, engine::Object& volume) {
    std::string why = w_->physics().touch(*w_, a, volume);
    ASSERT_TRUE(why.empty()) << why;
  }

  void run(double seconds) { testing_support::runSeconds(*w_, seconds); }
  // Advertising calls made since the last look, comma-separated.
  std::string ads() {
    std::string out;
    for (auto& c : w_->ads().takeCalls()) out += (out.empty() ? "" : ",") + c;
    return out;
  }
  std::string log() {
    std::string out;
    for (auto& l : w_->log().take()) out += l + "\n";
    return out;
  }
  engine::AudioSource& music() { return game::SoundManager::instance().music(); }

 private:
  std::unique_ptr<engine::World> w_;
  std::string how_;
};

}  // namespace mode1_test
