// The shipped content: every scene of the build list loads and passes its
// checks, and the counts that cross scenes agree (a level list offers exactly
// the levels its mode's scene holds; the garage and every per-vehicle array
// have one element per vehicle).
#include <gtest/gtest.h>

#include "app/Launch.h"
#include "engine/reflect/Reflect.h"
#include "state/ContentCounts.h"
#include "state/Scenes.h"
#include "state/SoundManager.h"

using namespace engine;

namespace {

std::unique_ptr<World> contentWorld() {
  WorldOptions o;
  o.buildList = game::buildList();
  o.contentDir = game::defaultContentDir();
  return std::make_unique<World>(std::move(o));
}

// Length of an array field of the first component of `cls` in the scene.
int arrayLength(World& w, const std::string& cls, const std::string& field) {
  for (Object* o : w.objects())
    for (auto& c : o->components())
      if (c->className() == cls) {
        const FieldInfo* f = c->classInfo().field(field);
        return f ? f->length(*c) : -1;
      }
  return -1;
}

TEST(Content, EverySceneOfTheBuildListLoadsAndPassesItsChecks) {
  auto w = contentWorld();
  for (const std::string& name : w->buildList().names()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(w->loadSceneNow(name)) << w->lastLoadError();
  }
}

TEST(Content, LevelListsOfferExactlyTheLevelsOfTheirModeScenes) {
  struct Case {
    const char* list;
    const char* scene;
    const char* controller;
    const char* levels;
  };
  const Case cases[] = {
      {"LevelSelectionBusSimu", "Mode1", "GamePlayeBusss", "LevelsBus"},
      {"LevelSelectionBSM2", "Mode2", "GamePlayeBusssMOde2", "LevelsM2"},
      {"LevelSelectionBusSimu_M3", "Mode3", "GamePlay_M3", "Levels_M3"},
  };
  auto w = contentWorld();
  ASSERT_TRUE(w->loadSceneNow("Main")) << w->lastLoadError();
  std::map<std::string, int> offered;
  for (auto& c : cases) {
    int slots = arrayLength(*w, c.list, "UnLockbtn");
    ASSERT_GE(slots, 0) << c.list << " is not in the main menu";
    offered[c.list] = slots + 1;  // the first level has no lock slot
    EXPECT_GE(arrayLength(*w, c.list, "Lockbtn"), slots) << c.list;
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(w->loadSceneNow(c.scene)) << w->lastLoadError();
    EXPECT_EQ(arrayLength(*w, c.controller, c.levels), offered[c.list]);
  }
}

TEST(Content, EveryPerVehicleArrayHasOneElementPerGarageVehicle) {
  auto w = contentWorld();
  const std::string& vehicles = game::content::kGarageVehicles.name;
  const int count = w->contentCount(vehicles);
  ASSERT_GT(count, 0);
  ASSERT_TRUE(w->loadSceneNow("Main")) << w->lastLoadError();
  EXPECT_EQ(arrayLength(*w, "Garage", "Vehicle"), count);
  EXPECT_EQ(arrayLength(*w, "Garage", "VehiclePrice"), count);
  for (const std::string& name : w->buildList().names()) {
    ASSERT_TRUE(w->loadSceneNow(name)) << w->lastLoadError();
    for (Object* o : w->objects())
      for (auto& c : o->components())
        for (auto& f : c->classInfo().fields)
          if (f->need().perCount.name == vehicles) {
            EXPECT_EQ(f->length(*c), count) << name << ": " << c->className() << "." << f->name();
          }
  }
}

}  // namespace
