#pragma once
// A world in the traffic-rules scene, started as the game starts (the launch
// scene leaves its sound manager behind), and small helpers to drive its
// volumes and panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "modes/mode3/GamePlay_M3.h"
#include "modes/mode3/Player_M3.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "state/SoundManager.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

namespace mode3_test {

// Opens "Mode3" at `level` with `vehicle`, as the level list would, and runs
// the first frame so the controller and the bus have started. A scene that
// does not load is a failure naming what is missing.
inline std::unique_ptr<engine::World> openMode3(int level, int vehicle = 0) {
  game::selections::reset();
  game::selections::levelMode3 = level;
  game::selections::vehicle = vehicle;
  std::unique_ptr<engine::World> w = testing_support::startAt(game::scenes::kMode3);
  if (!w) return nullptr;
  w->frame();  // the bus, activated by the controller's start, starts now
  return w;
}

struct Mode3 {
  std::unique_ptr<engine::World> world;
  game::GamePlay_M3* gm = nullptr;
  game::Player_M3* player = nullptr;

  explicit Mode3(int level, int vehicle = 0) : world(openMode3(level, vehicle)) {
    if (!world) return;
    gm = world->findFirst<game::GamePlay_M3>();
    for (auto* p : world->findAll<game::Player_M3>())
      if (p->object().activeInHierarchy()) player = p;
  }
  engine::World& w() { return *world; }
  engine::Store& store() { return world->store(); }
  engine::Object& bus() { return gm->vehicle(); }
  engine::Object& other(int i) { return *gm->Others_M3[i]; }
  engine::Object& level() { return *gm->Levels_M3[game::selections::levelMode3]; }
  void run(double seconds) { testing_support::runSeconds(*world, seconds); }

  // The k-th volume with `tag` in the current level, in content order.
  engine::Object* volume(const std::string& tag, int k = 0) {
    engine::Object* found = nullptr;
    int seen = 0;
    world->forEachObject([&](engine::Object& o) {
      if (!found && o.tag() == tag && o.activeInHierarchy() && seen++ == k) found = &o;
    });
    return found;
  }
  // The bus meets a volume, as the physics would report it.
  void touch(const std::string& tag, int k = 0) {
    engine::Object* v = volume(tag, k);
    ASSERT_NE(v, nullptr) << "no active volume tagged " << tag;
    std::string why = world->physics().touch(*world, bus(), *v);
    ASSERT_EQ(why, "") << tag;
  }
  std::string op(engine::Component& c, const std::string& name) {
    bool ok = world->callOperation(c, name, {});
    return ok ? std::string() : world->lastError();
  }
};

}  // namespace mode3_test
