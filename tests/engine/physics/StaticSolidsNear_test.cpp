// What the physics finds standing still around a point, for traffic to look
// along its way: the solid colliders on no body whose boxes reach into the
// square asked about, on both backends, and nothing that moves or is not
// there to stop anything (triggers, bodies' colliders, switched off or
// inactive ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

// Around the origin, asked 10 m each way. Turned, a wall 17 m off reaches
// 8 m out from its middle towards it; the same wall unturned does not.
const char* kScene = R"({"objects": [
  {"name": "Near", "pos": [5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]},
  {"name": "Reaching", "pos": [14, 1.5, 0], "components": [{"type": "BoxCollider", "size": [9, 3, 1]}]},
  {"name": "Turned", "pos": [-17, 1.5, 0], "rot": [0, 90, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 16]}]},
  {"name": "Unturned", "pos": [-17, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 16]}]},
  {"name": "Beyond", "pos": [0, 1.5, -14], "components": [{"type": "BoxCollider", "size": [4, 3, 4]}]},
  {"name": "Volume", "pos": [2, 1, 2], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "trigger": true}]},
  {"name": "Car", "pos": [-3, 0, 0], "components": [
    {"type": "Body"}, {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [1.8, 1.5, 4.4]}]},
  {"name": "Switched", "pos": [-5, 1.5, 5], "components": [{"type": "BoxCollider", "enabled": false, "size": [1, 3, 1]}]},
  {"name": "Away", "active": false, "pos": [-5, 1.5, -5], "components": [{"type": "BoxCollider", "size": [1, 3, 1]}]}]})";

TEST(StaticSolidsNear, FindsWhatStandsStillWithinReachOnEitherBackend) {
  struct Case {
    const char* backend;
    std::function<std::unique_ptr<Physics>()> make;
  } cases[] = {{"Box2D", &Physics::createBox2D}, {"the fallback", &Physics::createDefault}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backend);
    Physics::setFactory(c.make);
    SceneWorld sw{{"S"}};
    sw.scene("S", kScene);
    World& w = sw.start("S");
    testing_support::runSeconds(w, 0.1);  // its steps build what the physics holds
    std::vector<BoxCollider*> found;
    w.physics().staticSolidsNear(w, {0, 0, 0}, 10, found);
    std::set<std::string> names;
    for (BoxCollider* b : found) names.insert(b->object().name());
    EXPECT_EQ(names, (std::set<std::string>{"Near", "Reaching", "Turned"}));
    // Switched on and activated, they are there from the next step; a wall put up, too.
    w.findByName("Switched")->get<BoxCollider>()->setEnabled(true);
    w.findByName("Away")->setActive(true);
    Object& wall = w.createObject("Wall");
    wall.setPosition({0, 1.5f, 8});
    wall.add<BoxCollider>().size = {6, 3, 0.5f};
    testing_support::runSeconds(w, 0.1);
    found.clear();
    w.physics().staticSolidsNear(w, {0, 0, 0}, 10, found);
    names.clear();
    for (BoxCollider* b : found) names.insert(b->object().name());
    EXPECT_EQ(names, (std::set<std::string>{"Near", "Reaching", "Turned", "Switched", "Away", "Wall"}));
  }
  Physics::setFactory(nullptr);
}

}  // namespace
