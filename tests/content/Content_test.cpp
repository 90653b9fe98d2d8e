// The shipped content: every scene of the build list loads and passes its
// checks, the counts that cross scenes agree (a level list offers exactly
// the levels its mode's scene holds; the garage and every per-vehicle array
// have one element per vehicle), and the scenes hold what the code counts
// on: the tags its trigger handlers react to, and Mode 2's intros as long as
// its controller waits for them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "components/Chakpoint.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"
#include "modes/ModeLevels.h"
#include "modes/mode1/PlayerBusSim.h"
#include "modes/mode2/GamePlayeBusssMOde2.h"
#include "modes/mode2/PlayerMode2.h"
#include "modes/mode3/Player_M3.h"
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

// The object of the reference field `field` of the first component of `cls`.
Object* referenced(World& w, const std::string& cls, const std::string& field) {
  for (Object* o : w.objects())
    for (auto& c : o->components())
      if (c->className() == cls) {
        const FieldInfo* f = c->classInfo().field(field);
        return f ? f->objectOf(*c) : nullptr;
      }
  return nullptr;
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
  // The list shows one button a level.
  for (auto& c : cases) {
    Object* grid = referenced(*w, c.list, "LevelPanel");
    ASSERT_NE(grid, nullptr) << c.list << " has no LevelPanel";
    int buttons = 0;
    for (auto& child : grid->children()) buttons += child->get<Button>() != nullptr;
    EXPECT_EQ(buttons, offered[c.list]) << c.list;
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(w->loadSceneNow(c.scene)) << w->lastLoadError();
    EXPECT_EQ(arrayLength(*w, c.controller, c.levels), offered[c.list]);
    EXPECT_EQ(game::levelsInScene(*w), offered[c.list]);
  }
}

// Every tag a trigger handler reacts to is carried by an object of each scene
// that places the handler: a tag renamed on one side only, or a volume left
// out of a scene, would leave its reaction to never happen.
TEST(Content, EveryTagATriggerHandlerReactsToIsInTheScenesThatPlaceIt) {
  using game::Player_M3;
  using game::PlayerBusSim;
  using game::PlayerMode2;
  struct Handler {
    const char* cls;
    std::vector<std::string> tags;
  };
  const Handler handlers[] = {
      {"PlayerBusSim",
       {PlayerBusSim::kTagTraffic, PlayerBusSim::kTagFinish, PlayerBusSim::kTagPassengerStop,
        PlayerBusSim::kTagTollPlaza, PlayerBusSim::kTagTollPlazaAhead}},
      {"PlayerMode2",
       {PlayerMode2::kTagTraffic, PlayerMode2::kTagCheckpoint, PlayerMode2::kTagFinish,
        PlayerMode2::kTagPassengerPickup}},
      {"Player_M3",
       {Player_M3::kTagRightTurnAlert, Player_M3::kTagLeftTurnAlert, Player_M3::kTagLevel3Alert,
        Player_M3::kTagLevel4Alert, Player_M3::kTagFinalLevelAlert, Player_M3::kTagRightIndicatorCheck,
        Player_M3::kTagLeftIndicatorCheck, Player_M3::kTagSignal, Player_M3::kTagRedLightCheck,
        Player_M3::kTagFinalRedLightCheck, Player_M3::kTagLightCheck, Player_M3::kTagPedestrians, Player_M3::kTagMarker, Player_M3::kTagFail,
        Player_M3::kTagFinish, Player_M3::kTagFinalRulesCheck, Player_M3::kTagFinalFinish}},
      // Every level's bus carries the first player tag; the others would be
      // a second, third and fourth player's, and no scene has those buses.
      {"Chakpoint", {game::Chakpoint::kPlayerTags[0]}},
  };
  auto w = contentWorld();
  std::set<std::string> placed;
  for (const std::string& name : w->buildList().names()) {
    ASSERT_TRUE(w->loadSceneNow(name)) << w->lastLoadError();
    std::set<std::string> classes, tags;
    w->forEachObject([&](Object& o) {
      tags.insert(o.tag());
      for (auto& c : o.components()) classes.insert(c->className());
    });
    for (const Handler& h : handlers) {
      if (!classes.count(h.cls)) continue;
      placed.insert(h.cls);
      for (const std::string& tag : h.tags)
        EXPECT_TRUE(tags.count(tag)) << name << ": " << h.cls << " reacts to the tag '" << tag
                                     << "', which no object of the scene carries";
    }
  }
  for (const Handler& h : handlers) EXPECT_TRUE(placed.count(h.cls)) << h.cls << " is placed in no scene";
}

// Mode 2's intros play in the scene as long as the controller gives them
// before it hands the level over: a cutscene longer is cut short, one
// shorter leaves the view standing still.
TEST(Content, Mode2IntrosLastAsLongAsTheControllerWaitsForThem) {
  using M2 = game::GamePlayeBusssMOde2;
  auto w = contentWorld();
  ASSERT_TRUE(w->loadSceneNow("Mode2")) << w->lastLoadError();
  M2* gp = w->findFirst<M2>();
  ASSERT_NE(gp, nullptr);
  auto shown = [&](int slot) { return gp->DataM2[slot]->get<CutscenePlayer>(); };
  struct Case {
    const char* intro;
    CutscenePlayer* player;
    double length;
  };
  const Case cases[] = {
      {"the first level's cutscene", gp->Cut_Scne[M2::kFirstIntro].get(), M2::kFirstIntroLength},
      {"the second level's cutscene", gp->Cut_Scne[M2::kSecondIntro].get(), M2::kSecondIntroLength},
      {"the third level's camera", shown(M2::kIntroView), M2::kThirdIntroCrowd + M2::kThirdIntroRest},
      {"the third level's traffic", shown(M2::kIntroTraffic), M2::kThirdIntroCrowd + M2::kThirdIntroRest},
      {"the third level's crowd, shown from kThirdIntroCrowd in", shown(M2::kIntroCrowd), M2::kThirdIntroRest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intro);
    ASSERT_NE(c.player, nullptr) << "no CutscenePlayer";
    EXPECT_DOUBLE_EQ(c.player->duration, c.length);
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
