// The Mode 1 scene as content: a copy that falls short of what the level
// needs is refused with a message naming the shortfall, and every level's
// driving line meets its trigger volumes in driving order with a stop at
// each hold.
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/physics/BoxCollider.h"
#include "sim/vehicle/RoutePath.h"
#include "modes/mode1/Mode1World.h"

using json = nlohmann::json;
using mode1_test::Mode1World;

namespace {

// Parses the file anew on each call, so a case can damage its copy without touching another's. A
// file that is missing or malformed makes json::parse throw.
json readMode1() {
  std::ifstream in(game::defaultContentDir() / "scenes" / "Mode1.json");
  return json::parse(in);
}

// Searches depth first and returns a pointer into the tree itself, so edits through it change the
// scene. It is null when no object has the id; objects without an id read as "" and are passed
// over.
json* findById(json& objects, const std::string& id) {
  for (auto& o : objects) {
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
      if (json* c = findById(o["children"], id)) return c;
  }
  return nullptr;
}

// Relies on the scene having an object with the id "controller" whose first component is the level
// controller.
json& controllerOf(json& scene) { return (*findById(scene["objects"], "controller"))["components"][0]; }

// change damages a parsed scene in place, and each part of message must then turn up in the load
// error.
struct Shortfall {
  const char* name;
  std::function<void(json&)> change;
  std::vector<std::string> message;  // all of these in the refusal
};

void PrintTo(const Shortfall& s, std::ostream* os) { *os << s.name; }

class Mode1SceneShortfall : public ::testing::TestWithParam<Shortfall> {};

// Builds a small content folder around the damaged scene and loads it in a world of its own. The
// refusal must come from the load itself, before any frame is run.
TEST_P(Mode1SceneShortfall, IsRefusedOnLoadWithAMessageNamingIt) {
  const Shortfall& s = GetParam();
  json scene = readMode1();
  s.change(scene);
  testing_support::TempDir dir;
  // The vehicle count is what the scene's per-vehicle lists are measured against: with 3 here, two
  // doors are refused as "one element per garage vehicle (3)".
  dir.write("game.json", R"({"vehicles": 3})");
  dir.write("scenes/Mode1.json", scene.dump());
  engine::WorldOptions o;
  o.buildList = game::buildList();
  o.contentDir = dir.path();
  engine::World w(std::move(o));
  ASSERT_FALSE(w.loadSceneNow("Mode1"));
  // The parts are looked for one by one, so the wording between them is free and a failure prints
  // the whole message.
  for (auto& part : s.message) EXPECT_NE(w.lastLoadError().find(part), std::string::npos) << w.lastLoadError();
}

INSTANTIATE_TEST_SUITE_P(
    Mode1, Mode1SceneShortfall,
    ::testing::Values(
        Shortfall{"MissingAssetsBusElement", [](json& s) { controllerOf(s)["AssetsBus"].erase(9); },
                  {"Mode1.json", "GamePlayeBusss", "AssetsBus", "at least 10 elements, found 9"}},
        Shortfall{"ShortPerLevelArray",
                  [](json& s) { controllerOf(s)["Pos_Bus_Pasngr_UP"].erase(mode1_test::mode1Levels() - 1); },
                  {"Pos_Bus_Pasngr_UP", "one element per level (" + std::to_string(mode1_test::mode1Levels()) +
                                            ", the length of LevelsBus), found " +
                                            std::to_string(mode1_test::mode1Levels() - 1)}},
        Shortfall{"ShortTrafficList", [](json& s) { controllerOf(s)["traffic"].erase(0); },
                  {"traffic", "found " + std::to_string(mode1_test::mode1Levels() - 1)}},
        Shortfall{"MissingDoor", [](json& s) { controllerOf(s)["Door_Bus"].erase(2); },
                  {"Door_Bus", "one element per garage vehicle (3)"}},
        Shortfall{"CameraElementWithoutCamera",
                  [](json& s) { controllerOf(s)["AssetsBus"][8] = "driveGuide"; }, {"AssetsBus[8]", "camera"}},
        Shortfall{"BusWithoutItsChildren",
                  [](json& s) {
                    // Children 4 on move to an object of their own, so nothing else goes missing.
                    json& kids = (*findById(s["objects"], "bus1"))["children"];
                    json moved = json::array();
                    // Erasing index 4 shifts the later children down, so the same index is taken
                    // until four are left. Moving them instead of dropping them keeps their ids in
                    // the scene for the references to them.
                    while (kids.size() > 4) {
                      moved.push_back(kids[4]);
                      kids.erase(4);
                    }
                    s["objects"].push_back({{"id", "bus1_parts"}, {"children", moved}});
                  },
                  {"Playerbus[1]", "at least 5 children, found 4"}},
        Shortfall{"BusWithoutTriggerComponent",
                  [](json& s) {
                    auto& comps = (*findById(s["objects"], "bus0"))["components"];
                    for (size_t i = 0; i < comps.size(); ++i)
                      if (comps[i].value("type", "") == "PlayerBusSim") comps.erase(i);
                  },
                  {"Playerbus[0]", "PlayerBusSim"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- driving lines

struct Box {
  // A footprint on the ground: only x and z are compared, edges included, and the heights are
  // ignored.
  engine::Vec3 lo, hi;
  bool contains(engine::Vec3 p) const { return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z; }
};

// Adds the collider's centre to the object's position without turning or scaling it, so it fits
// volumes that lie along the axes at scale 1. With a size of 4 and a grow of 1.3, a side reaches 2
// + 1.3 = 3.3 from the middle.
Box volumeBox(engine::Object& o, float grow) {
  auto& c = o.need<engine::BoxCollider>();
  engine::Vec3 mid = o.position() + c.center, half = c.size * 0.5f;
  return {{mid.x - half.x - grow, 0, mid.z - half.z - grow}, {mid.x + half.x + grow, 0, mid.z + half.z + grow}};
}

TEST(Mode1Routes, EachLevelsLineMeetsItsVolumesInDrivingOrderAndStopsAtTheHolds) {
  Mode1World m;
  ASSERT_TRUE(m.ok());
  auto& gp = m.gp();
  // These three arrays go together by index and are listed in driving order. A hold of 0 marks a
  // volume where the bus need not stop.
  const char* volumes[] = {"passengerStop", "tollAhead", "tollPlaza", "finish"};
  const char* tags[] = {"pas_UP", "toolplazaahead", "toolplaza", "Finish"};
  const float holds[] = {12.0f, 0.0f, 2.3f, 15.0f};
  for (int n = 0; n < gp.LevelsBus.length(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    engine::RoutePath* route = nullptr;
    for (int k = 0; k < gp.LevelsBus[n]->childCount() && !route; ++k)
      route = gp.LevelsBus[n]->child(k).get<engine::RoutePath>();
    ASSERT_NE(route, nullptr);
    // The bus's centre line from the start through every point, sampled each
    // 0.5 m; the bus meets a volume once its length along the heading overlaps it.
    std::vector<engine::Vec3> line{gp.Pos_Start[n]->position()};
    for (auto& p : route->points) line.push_back(p);
    // Grows in step with samples, so an index into one is valid in the other.
    std::vector<int> pointAt;  // the route point each sample heads for
    std::vector<std::pair<engine::Vec3, engine::Vec3>> samples;
    for (size_t i = 1; i < line.size(); ++i) {
      engine::Vec3 d = line[i] - line[i - 1];
      // Lengths and headings are measured on the flat, which matches the footprint test of the
      // boxes.
      d.y = 0;
      float len = d.length();
      // Also protects the divisions by len below from two points on the same spot.
      ASSERT_GT(len, 0.1f);
      // Stops short of the segment's end, which is the first sample of the next segment: a length
      // of 1.2 gives samples at 0, 0.5 and 1.0.
      for (float s = 0; s < len; s += 0.5f) {
        samples.push_back({line[i - 1] + d * (s / len), d / len});
        // The start position is line[0] and is not a route point, so segment i leads to route
        // point i - 1: the first segment heads for point 0.
        pointAt.push_back(static_cast<int>(i) - 1);
      }
    }
    int last = -1;
    for (int k = 0; k < 4; ++k) {
      engine::Object& vol = m.byId("L" + std::to_string(n) + "_" + volumes[k]);
      EXPECT_EQ(vol.tag(), tags[k]);
      // The samples are points on the centre line with no width of their own, so the box is
      // widened on each side instead.
      Box box = volumeBox(vol, 1.3f);
      int hit = -1;
      // Finds the earliest sample at which some spot from 5.5 m behind to 5.5 m ahead along the
      // heading lies in the box, so a volume is met before the centre of the bus gets there.
      for (size_t i = 0; i < samples.size() && hit < 0; ++i)
        for (float a = -5.5f; a <= 5.5f && hit < 0; a += 0.5f)
          if (box.contains(samples[i].first + samples[i].second * a)) hit = static_cast<int>(i);
      ASSERT_GE(hit, 0) << volumes[k] << " never met";
      // Strictly later: two volumes first met at the same sample fail too. Starting last at -1
      // lets the first volume be met at sample 0.
      EXPECT_GT(hit, last) << volumes[k] << " met out of order";
      last = hit;
      if (holds[k] > 0) {
        // The line stands still, long enough, at a point shortly after the contact.
        int p = pointAt[static_cast<size_t>(hit)];
        // p is the point the bus is heading for at first contact, so the wait must be at that very
        // point; one at a later point does not count.
        EXPECT_GE(route->waitAt(p), holds[k]) << volumes[k] << " at point " << p;
      }
    }
  }
}

}  // namespace
