#pragma once
// A headless world standing in the Mode 1 scene with a chosen bus and level.
//
// It starts the game as a launch does (the launch scene's first frame, then
// "Mode1"); a scene that does not load is a failure naming what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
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
#include "support/GameStart.h"
#include "support/TestWorld.h"

namespace mode1_test {

// How many levels the shipped Mode 1 scene holds (its controller's
// LevelsBus), read from the file, for the tests that go through every level
// or pick the last one; at least 1, so that a scene that is not there or
// cannot be read still gives a case, which fails saying so.
inline int mode1Levels() {
  std::ifstream in(game::defaultContentDir() / "scenes" / (std::string(game::scenes::kMode1) + ".json"));
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
  int found = 0;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (!o.is_object() || found) return;
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.is_object() && c.value("type", "") == "GamePlayeBusss" && c.contains("LevelsBus"))
        found = static_cast<int>(c["LevelsBus"].size());
    for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch);
  };
  if (scene.is_object())
    for (const auto& o : scene.value("objects", nlohmann::json::array())) walk(o);
  return std::max(1, found);
}

inline std::unique_ptr<engine::World> startMode1(int vehicle, int level) {
  game::selections::reset();
  game::selections::vehicle = vehicle;
  game::selections::levelMode1 = level;
  return testing_support::startAt(game::scenes::kMode1);
}

class Mode1World {
 public:
  Mode1World(int vehicle = 0, int level = 0) { w_ = startMode1(vehicle, level); }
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
  std::string ads() { return testing_support::takeAds(*w_); }
  // Log lines since the last look, one a line.
  std::string log() { return testing_support::takeLog(*w_); }
  engine::AudioSource& music() { return game::SoundManager::instance().music(); }

 private:
  std::unique_ptr<engine::World> w_;
};

}  // namespace mode1_test
