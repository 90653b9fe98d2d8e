// The driving display's guidance on small routes written here: the next
// target and how far it is along the route as the bus drives, targets met
// or left behind skipped, the way the route goes before its bends, the map's
// points for the bus and the target, and the speedometer.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/Console.h"
#include "components/RouteGuide.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "modes/RouteDriving.h"
#include "sim/vehicle/RouteDriver.h"
#include "sim/vehicle/RoutePath.h"
#include "state/Keys.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/Near.h"
#include "support/TestWorld.h"

using engine::Vec3;
using game::RouteGuide;
using testing_support::SceneWorld;
using Target = RouteGuide::Target;
using Turn = RouteGuide::Turn;

namespace {

struct Volume {
  std::string name, tag;
  Vec3 at;
};

std::string vec(Vec3 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

// A bus at the route's start, the route, tagged volumes across it, and the
// driving display: the arrow, the label, the speedometer and a map of
// 200x100 over 200 m.
std::string guideScene(const std::vector<Vec3>& route, const std::vector<Volume>& volumes,
                       const std::string& more = "") {
  std::string points, vols;
  for (Vec3 p : route) points += (points.empty() ? "" : ", ") + vec(p);
  for (const Volume& v : volumes)
    vols += R"({"name": ")" + v.name + R"(", "tag": ")" + v.tag + R"(", "pos": )" + vec(v.at) +
            R"(, "components": [{"type": "BoxCollider", "center": [0, 2, 0], "size": [12, 4, 3], "trigger": true}]},
    )";
  return R"({"objects": [
    {"name": "Bus", "tag": "Player", "pos": )" + vec(route.front()) + R"(, "components": [
      {"type": "Body", "mass": 12000}, {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [2.5, 3, 11]},
      {"type": "VehicleController", "player": true}]},
    {"name": "Route", "components": [{"type": "RoutePath", "points": [)" + points + R"(]}]},
    )" + vols + more + R"(
    {"name": "Hud", "components": [{"type": "UiRect", "stretch": true}], "children": [
      {"name": "Arrow", "components": [{"type": "UiRect", "pos": [0, -200, 0], "size": [80, 80, 0]}, {"type": "Image", "icon": "guide"}]},
      {"name": "Label", "components": [{"type": "UiRect", "pos": [0, -140, 0], "size": [300, 40, 0]}, {"type": "Text"}]},
      {"name": "Speed", "components": [{"type": "UiRect", "pos": [0, 200, 0], "size": [200, 40, 0]}, {"type": "Text"}]},
      {"name": "Map", "components": [{"type": "UiRect", "anchor": [1, 1, 0], "pivot": [1, 1, 0], "size": [200, 100, 0], "color": "#10203080"},
                                     {"type": "Minimap", "lineWidth": 4}], "children": [
        {"name": "BusMarker", "components": [{"type": "UiRect", "size": [16, 16, 0]}, {"type": "Image", "icon": "marker"}]},
        {"name": "TargetMarker", "components": [{"type": "UiRect", "size": [16, 16, 0]}, {"type": "Image", "icon": "circle"}]}]},
      {"name": "Guide", "components": [{"type": "RouteGuide", "arrow": "Arrow", "label": "Label", "speedometer": "Speed",
                                        "map": "Map", "mapMetres": 200}]}]}
  ]})";
}

// The straight route: 200 m north, a stop at 80 m and the finish at 180 m.
const std::vector<Vec3> kNorth{{0, 0, 0}, {0, 0, 100}, {0, 0, 200}};
const std::vector<Volume> kStopAndFinish{{"Stop", "pas_UP", {0, 0, 80}}, {"Finish", "Finish", {0, 0, 180}}};

// North 100 m, then east.
const std::vector<Vec3> kNorthThenEast{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}};

struct Drive {
  SceneWorld sw{{"Route"}};
  engine::World* w = nullptr;

  explicit Drive(const std::vector<Vec3>& route, const std::vector<Volume>& volumes = kStopAndFinish,
                 const std::string& more = "") {
    sw.scene("Route", guideScene(route, volumes, more));
    w = &sw.start("Route");
    w->frame();
  }
  engine::Object& find(const char* name) const {
    engine::Object* o = w->findByName(name);
    if (!o) throw std::runtime_error(std::string("no ") + name);
    return *o;
  }
  engine::Object& bus() const { return find("Bus"); }
  const RouteGuide::Reading& reading() const { return find("Guide").need<RouteGuide>().reading(); }
  const RouteGuide& guide() const { return find("Guide").need<RouteGuide>(); }
  std::string text(const char* name) const { return find(name).need<engine::Text>().text; }
  Vec3 anchor(const char* name) const { return find(name).need<engine::UiRect>().anchor; }
  // The bus stood at a place and heading (degrees clockwise from north),
  // still: no game time runs, the display looks once.
  void place(Vec3 at, float heading) {
    w->setTimeScale(0);
    w->frame();
    bus().setPosition(at);
    bus().setRotation(engine::Quat::euler(0, heading, 0));
    w->frame();
  }
};

TEST(RouteGuide, TheNextTargetAndItsDistanceAlongTheRouteFollowTheBusAsItDrives) {
  Drive d(kNorth);
  EXPECT_EQ(d.reading().target, Target::Stop);
  EXPECT_NEAR(d.reading().distance, 80, 1e-3);
  EXPECT_EQ(d.text("Label"), "STOP 80 m");
  EXPECT_EQ(d.reading().turn, Turn::Straight);

  // Full throttle, straight on; nothing here reacts to the volumes, so the
  // stop is only left behind.
  d.w->input().setAxis("Vertical", 1);
  float last = d.reading().distance;
  bool sawStop = false, sawFinish = false;
  while (d.bus().position().z < 120 && d.w->time() < 60) {
    testing_support::runSeconds(*d.w, 0.25);
    const float z = d.bus().position().z;
    SCOPED_TRACE(z);
    const RouteGuide::Reading& r = d.reading();
    if (z < 80) {
      sawStop = true;
      ASSERT_EQ(r.target, Target::Stop);
      EXPECT_NEAR(r.distance, 80 - z, 0.05);
      EXPECT_LT(r.distance, last);
      last = r.distance;
      EXPECT_EQ(d.text("Label"), RouteGuide::labelText(Target::Stop, 80 - z));
    } else {
      sawFinish = true;
      ASSERT_EQ(r.target, Target::Finish);
      EXPECT_NEAR(r.distance, 180 - z, 0.05);
    }
  }
  EXPECT_TRUE(sawStop);
  EXPECT_TRUE(sawFinish);
  EXPECT_EQ(d.w->log().errorCount(), 0u);
}

// How the levels mark a volume met: Mode 2 and Mode 3 switch its collider
// off, Mode 1 hides it, a checkpoint marker's trigger is destroyed.
struct Served {
  const char* how;
  void (*serve)(engine::Object& stop);
};

class ServedTarget : public ::testing::TestWithParam<Served> {};

TEST_P(ServedTarget, OnceTheStopIsServedTheFinishIsNext) {
  Drive d(kNorth);
  ASSERT_EQ(d.reading().target, Target::Stop);
  GetParam().serve(d.find("Stop"));
  d.w->frame();
  d.w->frame();
  EXPECT_EQ(d.reading().target, Target::Finish);
  EXPECT_NEAR(d.reading().distance, 180, 1e-3);
  EXPECT_EQ(d.text("Label"), "FINISH 180 m");
}

INSTANTIATE_TEST_SUITE_P(
    RouteGuide, ServedTarget,
    ::testing::Values(Served{"ColliderOff", [](engine::Object& o) { o.need<engine::BoxCollider>().setEnabled(false); }},
                      Served{"Hidden", [](engine::Object& o) { o.setActive(false); }},
                      Served{"Destroyed", [](engine::Object& o) { o.world()->destroy(&o); }}),
    [](const auto& info) { return std::string(info.param.how); });

TEST(RouteGuide, ACheckpointMarkerIsATargetUntilTheBusDrivesThroughIt) {
  const std::string marker = R"({"name": "Checkpoint", "pos": [0, 0, 40], "children": [
      {"name": "Outer"}, {"name": "Inner"},
      {"name": "Effect", "active": false, "components": [{"type": "AudioSource", "clip": "checkpoint"}]},
      {"name": "Trigger", "components": [
        {"type": "BoxCollider", "size": [8, 4, 2], "trigger": true},
        {"type": "Chakpoint", "outer": "Outer", "inner": "Inner", "ectiveeffect": "Effect", "triger": "Trigger"}]}]},
    )";
  Drive d(kNorth, kStopAndFinish, marker);
  EXPECT_EQ(d.reading().target, Target::Checkpoint);
  EXPECT_EQ(d.text("Label"), "CHECKPOINT 40 m");
  ASSERT_EQ(d.w->physics().touch(*d.w, d.bus(), d.find("Trigger")), "");
  d.w->frame();
  d.w->frame();
  EXPECT_EQ(d.reading().target, Target::Stop);
  EXPECT_EQ(d.text("Label"), "STOP 80 m");
}

TEST(RouteGuide, EachLevelsVolumesNameTheirKindAndOthersAreNoTarget) {
  struct Case {
    const char* tag;
    Target kind;
  };
  const Case cases[] = {
      {"pas_UP", Target::Stop},        {"toolplaza", Target::Toll},  {"chek", Target::Checkpoint},
      {"Rule_Chek", Target::Rule},     {"Rule_ChekL2", Target::Rule}, {"rulechek3", Target::Rule},
      {"rulechek5", Target::Rule},     {"rule_Chek_L5Final", Target::Rule}, {"Finish", Target::Finish},
      {"FinisL5", Target::Finish},     {"toolplazaahead", Target::None}, {"trig_alret", Target::None},
      {"signal", Target::None},        {"fail", Target::None},       {"Car", Target::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Drive d(kNorth, {{"Volume", c.tag, {0, 0, 60}}});
    EXPECT_EQ(d.reading().target, c.kind);
    if (c.kind != Target::None) {
      EXPECT_NEAR(d.reading().distance, 60, 1e-3);
    }
  }
}

TEST(RouteGuide, AVolumeOffTheRouteIsNoTarget) {
  Drive d(kNorth, {{"Aside", "pas_UP", {RouteGuide::kOnRoute + 5, 0, 60}}, {"Finish", "Finish", {4, 0, 180}}});
  EXPECT_EQ(d.reading().target, Target::Finish);
  EXPECT_NEAR(d.reading().distance, 180, 1e-3);
}

// The way the route goes, read from where the bus stands.
struct Bend {
  const char* name;
  std::vector<Vec3> route;
  Vec3 bus;
  float heading;  // degrees clockwise from north (+Z)
  Turn turn;
  float arrow;  // degrees, within 3
};

// A corner as the levels drive it: an arc of 12 m round (12, 88) through
// five points, from heading north to heading east.
std::vector<Vec3> arcRight() {
  std::vector<Vec3> pts{{0, 0, 0}};
  for (int k = 0; k <= 4; ++k) {
    float a = engine::kPi * (1.0f - k / 8.0f);
    pts.push_back({12 + 12 * std::cos(a), 0, 88 + 12 * std::sin(a)});
  }
  pts.push_back({112, 0, 100});
  return pts;
}

class Way : public ::testing::TestWithParam<Bend> {};

TEST_P(Way, TheArrowShowsTheNextBendBeforeTheBusIsInIt) {
  const Bend& b = GetParam();
  Drive d(b.route, {{"Finish", "Finish", b.route.back()}});
  d.place(b.bus, b.heading);
  EXPECT_EQ(d.reading().turn, b.turn) << RouteGuide::turnName(d.reading().turn);
  EXPECT_NEAR(d.reading().arrowDegrees, b.arrow, 3);
  EXPECT_TRUE(d.find("Arrow").activeSelf());
}

const std::vector<Vec3> kLeftTurn{{0, 0, 0}, {0, 0, 100}, {-100, 0, 100}};
const std::vector<Vec3> kJog{{0, 0, 0}, {0, 0, 100}, {20, 0, 100}, {20, 0, 200}};
const std::vector<Vec3> kGentle{{0, 0, 0}, {0, 0, 100}, {26.8f, 0, 200}};  // 15 degrees

INSTANTIATE_TEST_SUITE_P(
    RouteGuide, Way,
    ::testing::Values(Bend{"FarBeforeARightTurn", kNorthThenEast, {0, 0, 20}, 0, Turn::Straight, 0},
                      Bend{"BeforeARightTurn", kNorthThenEast, {0, 0, 70}, 0, Turn::Right, 90},
                      Bend{"BeforeALeftTurn", kLeftTurn, {0, 0, 70}, 0, Turn::Left, -90},
                      Bend{"HalfWayRoundTheCorner", kNorthThenEast, {0, 0, 99}, 45, Turn::Right, 45},
                      Bend{"OutOfTheCorner", kNorthThenEast, {30, 0, 100}, 90, Turn::Straight, 0},
                      Bend{"BeforeAnArcedCorner", arcRight(), {0, 0, 50}, 0, Turn::Right, 90},
                      Bend{"RightThenLeftShowsTheRightFirst", kJog, {0, 0, 70}, 0, Turn::Right, 90},
                      Bend{"AGentleBendIsStraightOn", kGentle, {0, 0, 80}, 0, Turn::Straight, 15},
                      Bend{"CrookedOnAStraight", kNorth, {0, 0, 50}, 20, Turn::Straight, -20},
                      Bend{"FacingBackAlongTheRoute", kNorth, {0, 0, 50}, 180, Turn::Back, 180}),
    [](const auto& info) { return std::string(info.param.name); });

// Heading east from (10, 20) along a route that turns south at x = 40.
TEST(RouteGuide, TheMapPutsTheBusAndTheTargetWhereTheyStandAroundIt) {
  struct Case {
    const char* name;
    Vec3 target;
    Vec3 onMap;
  };
  // The map is 200 m across and 100 m high; the bus stands at (0.5, 0.64),
  // heading up, so that south of an eastbound bus is to its right.
  const Case cases[] = {
      {"AheadOnTheRoad", {35, 0, 20}, {0.5f, 0.64f - 25.0f / 100, 0}},
      {"RoundTheCornerToTheRight", {40, 0, -10}, {0.5f + 30.0f / 200, 0.64f - 30.0f / 100, 0}},
      // 220 m to the right and 30 m ahead, (1.6, 0.34) on the map: on its
      // right edge, on the line from the bus towards it.
      {"BeyondTheRightEdge", {40, 0, -200}, {1 - RouteGuide::kMapRim, 0.64f - 0.3f * (0.43f / 1.1f), 0}},
  };
  const std::vector<Vec3> route{{0, 0, 20}, {40, 0, 20}, {40, 0, -400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive d(route, {{"Target", "Finish", c.target}});
    d.place({10, 0, 20}, 90);
    ASSERT_EQ(d.reading().target, Target::Finish);
    const Vec3 busOnMap{RouteGuide::kMapBusX, RouteGuide::kMapBusY, 0};
    testing_support::expectNear(d.anchor("BusMarker"), busOnMap);
    testing_support::expectNear(d.guide().mapPoint({10, 0, 20}), busOnMap);
    testing_support::expectNear(d.anchor("TargetMarker"), c.onMap, 1e-4f);
    // The line on the map starts at the bus and runs along the route ahead.
    const auto& line = d.find("Map").need<engine::Minimap>().line.items();
    ASSERT_EQ(line.size(), 3u);
    testing_support::expectNear(line[0], busOnMap);
    testing_support::expectNear(line[1], {0.5f, 0.64f - 30.0f / 100, 0});
  }
}

TEST(RouteGuide, TheSpeedometerReadsTheBodysSpeedInKilometresAnHour) {
  struct Case {
    Vec3 velocity;
    float kmh;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 10}, 36, "36 km/h"},
      {{0, 0, -5}, 18, "18 km/h"},   // backing up
      {{3, 0, 4}, 18, "18 km/h"},    // sliding a little sideways
      {{0, -2, 0}, 0, "0 km/h"},     // settling on the road is not moving
      {{0, 0, 0}, 0, "0 km/h"},
  };
  Drive d(kNorth);
  d.w->setTimeScale(0);
  d.w->frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    d.bus().need<engine::Body>().velocity = c.velocity;
    d.w->frame();
    EXPECT_NEAR(d.reading().speedKmh, c.kmh, 1e-3);
    EXPECT_EQ(d.text("Speed"), c.text);
  }
}

TEST(RouteGuide, WithoutTheLevelsRouteOrBusNothingIsGuided) {
  Drive d(kNorth);
  ASSERT_EQ(d.reading().target, Target::Stop);
  d.find("Route").setActive(false);
  d.w->frame();
  EXPECT_EQ(d.reading().target, Target::None);
  EXPECT_EQ(d.text("Label"), "");
  EXPECT_FALSE(d.find("Arrow").activeSelf());
  EXPECT_FALSE(d.find("BusMarker").activeSelf());
  EXPECT_FALSE(d.find("TargetMarker").activeSelf());
  EXPECT_TRUE(d.find("Map").need<engine::Minimap>().line.empty());

  d.find("Route").setActive(true);
  d.w->frame();
  EXPECT_EQ(d.text("Label"), "STOP 80 m");
  EXPECT_TRUE(d.find("Arrow").activeSelf());
  d.bus().setActive(false);
  d.w->frame();
  EXPECT_EQ(d.reading().target, Target::None);
  EXPECT_EQ(d.text("Speed"), "0 km/h");
  EXPECT_EQ(d.w->log().errorCount(), 0u);
}

TEST(RouteGuide, TheConsoleAnswersWhatTheDisplayShows) {
  Drive d(kNorthThenEast, {{"Stop", "pas_UP", {0, 0, 80}}, {"Finish", "Finish", {80, 0, 100}}});
  game::Console console(*d.w);
  EXPECT_EQ(console.execute("guide"), "ok target=stop distance=80 turn=straight speed=0");
  d.place({0, 0, 70}, 0);
  d.bus().need<engine::Body>().velocity = {0, 0, 7.5f};
  d.w->frame();
  EXPECT_EQ(console.execute("guide"), "ok target=stop distance=10 turn=right speed=27");
  d.find("Stop").setActive(false);
  d.find("Finish").setActive(false);
  d.w->frame();
  EXPECT_EQ(console.execute("guide"), "ok target=none distance=0 turn=right speed=27");
  d.find("Hud").setActive(false);
  EXPECT_EQ(console.execute("guide"), "error no route guide showing");
}

// The game's own levels: once the driving display shows (Mode 2's intro
// over, Mode 3's instructions closed, as the autopilot closes them), the
// guide names a volume of the level being played, ahead along its route.
struct LevelStart {
  const char* scene;
  int32_t* level;
  int32_t number;
  Target first;
};

class GameLevel : public ::testing::TestWithParam<LevelStart> {};

TEST_P(GameLevel, TheGuideNamesAVolumeOfTheLevelAtTheStart) {
  const LevelStart& p = GetParam();
  game::selections::reset();
  *p.level = p.number;
  auto w = testing_support::startAt(p.scene);
  ASSERT_TRUE(w);
  engine::RouteDriver driver(*w);
  driver.pressWhenShown = game::routeDriverPresses();
  driver.attach();
  const RouteGuide* guide = nullptr;
  while (!guide && w->time() < 60) {
    w->frame();
    for (const RouteGuide* g : w->findAll<RouteGuide>())
      if (g->isActiveAndEnabled() && g->reading().target != Target::None) guide = g;
  }
  driver.detach();
  ASSERT_TRUE(guide) << "no guidance within a minute of game time";
  const RouteGuide::Reading& r = guide->reading();
  EXPECT_EQ(r.target, p.first) << RouteGuide::targetName(r.target);
  EXPECT_GT(r.distance, 10);
  EXPECT_EQ(guide->label->need<engine::Text>().text, RouteGuide::labelText(r.target, r.distance));
  EXPECT_TRUE(guide->arrow->activeInHierarchy());
  EXPECT_GE(guide->map->need<engine::Minimap>().line.length(), 2);

  // The volume it names is one of the level's being played (under the same
  // level object as the level's route), still to be met.
  const engine::BoxCollider* named = nullptr;
  w->forEachObject([&](engine::Object& o) {
    for (auto* c : o.getAll<engine::BoxCollider>()) {
      const Vec3 at = o.position() + o.rotation() * c->center;
      if (c->isTrigger() && c->isActiveAndEnabled() && std::abs(at.x - r.targetAt.x) < 1e-3f &&
          std::abs(at.z - r.targetAt.z) < 1e-3f)
        named = c;
    }
  });
  ASSERT_TRUE(named) << "no volume of the level at " << r.targetAt.x << ", " << r.targetAt.z;
  const engine::RoutePath* route = nullptr;
  for (const engine::RoutePath* rp : w->findAll<engine::RoutePath>())
    if (!route && rp->object().activeInHierarchy()) route = rp;
  ASSERT_TRUE(route);
  EXPECT_EQ(named->object().root(), route->object().root()) << named->object().path();
  game::selections::reset();
}

INSTANTIATE_TEST_SUITE_P(
    RouteGuide, GameLevel,
    ::testing::Values(LevelStart{"Mode1", &game::selections::levelMode1, 0, Target::Stop},
                      LevelStart{"Mode1", &game::selections::levelMode1, 3, Target::Stop},
                      LevelStart{"Mode2", &game::selections::levelMode2, 0, Target::Checkpoint},
                      LevelStart{"Mode2", &game::selections::levelMode2, 3, Target::Checkpoint},
                      LevelStart{"Mode3", &game::selections::levelMode3, 0, Target::Rule},
                      LevelStart{"Mode3", &game::selections::levelMode3, 4, Target::Rule}),
    [](const auto& info) { return std::string(info.param.scene) + "Level" + std::to_string(info.param.number); });

// Mode 2's first level driven by the autopilot, the guide read every frame:
// it calls the corner to the right and then the one to the left before the
// bus is in them, never sends it back, and names the checkpoints, the stop
// and the finish in their order along the route, each until it is met.
TEST(RouteGuide, DrivingMode2sFirstLevelTheGuideCallsEachCornerAndEachTargetInTurn) {
  game::selections::reset();
  auto w = testing_support::startAt("Mode2");
  ASSERT_TRUE(w);
  engine::RouteDriver driver(*w);
  driver.pressWhenShown = game::routeDriverPresses();
  driver.attach();
  std::vector<std::string> turns, targets;
  float lastDistance = 0;
  const std::string completed = game::keys::indexed(game::keys::kMode2.unlockPrefix, 0);
  while (w->store().getInt(completed) != game::keys::kUnlocked && w->time() < 600) {
    w->frame();
    const RouteGuide* g = nullptr;
    for (const RouteGuide* x : w->findAll<RouteGuide>())
      if (x->isActiveAndEnabled()) g = x;
    // Shown from a frame's timed work, it first reads in the next frame.
    if (!g || (targets.empty() && g->reading().target == Target::None)) continue;
    const RouteGuide::Reading& r = g->reading();
    const std::string turn = RouteGuide::turnName(r.turn);
    if (r.turn != Turn::Straight && (turns.empty() || turns.back() != turn)) turns.push_back(turn);
    // A new target: another kind, or the next of the same kind farther on.
    const std::string target = RouteGuide::targetName(r.target);
    if (targets.empty() || targets.back() != target || r.distance > lastDistance + 20) targets.push_back(target);
    lastDistance = r.distance;
  }
  driver.detach();
  ASSERT_EQ(w->store().getInt(completed), game::keys::kUnlocked) << driver.state();
  EXPECT_EQ(testing_support::joined(turns), "right,left");
  EXPECT_EQ(testing_support::joined(targets), "checkpoint,checkpoint,stop,finish,none");
  game::selections::reset();
}

}  // namespace
