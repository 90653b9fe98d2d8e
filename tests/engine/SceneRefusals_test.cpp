// Scenes that are wrong in shape, type, size or depth are refused on load
// with a message naming the file, the object and the field, and the scene
// that was running goes on; nothing in them may bring the game down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Console.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::SceneWorld;

namespace {

// Feeds the scene loader texts that are wrong in one way each and checks that the message names
// the place and that the running scene survives. The probe offers one field of each kind the
// loader converts: integer, float, string, vector and object list. Small builders put together
// scene texts, including ones far too deep to write out, and a table pairs each text with
// fragments its message must contain. Further tests load content lying just inside the limits, and
// send one bad scene through the deferred, background and console ways of loading, expecting the
// same reason from each.
class RefusalProbe : public Behaviour {
 public:
  int32_t count = 0;
  float speed = 0;
  std::string label;
  Vec3 offset{};
  Array<ObjectRef> items;
  // A scene may leave out all five fields, as kGood does; the probe then loads without them.
  static void bind(ClassBuilder<RefusalProbe>& b) {
    b.field("count", &RefusalProbe::count)
        .field("speed", &RefusalProbe::speed)
        .field("label", &RefusalProbe::label)
        .field("offset", &RefusalProbe::offset)
        .field("items", &RefusalProbe::items, optional());
  }
};
ENGINE_REGISTER_AS(RefusalProbe, "RefusalProbe")

const char* kGood = R"({"name": "A", "objects": [{"name": "Keep", "components": [{"type": "RefusalProbe"}]}]})";

// Wraps `inner` in `depth` pairs of brackets: nested(3) is [[[1]]]. The inner text goes in as it
// is, so it must be valid JSON itself, and a string needs its own quotes.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

// A scene of one object "Box" with `components` (a JSON array's inside).
std::string boxScene(const std::string& components, const std::string& objectKeys = "") {
  // Both arguments are pasted in unescaped. `objectKeys` follows straight after the name, so it
  // has to begin with a comma, as in `, "tag": 3`; `components` may be empty, which gives an empty
  // array.
  return R"({"name": "B", "objects": [{"name": "Box")" + objectKeys + R"(, "components": [)" + components + "]}]}";
}

// Gives `depth` objects named L, one inside the other, with End inside the last, so the scene has
// depth + 1 levels. childChain(64) is therefore 65 levels, the first that is too deep, and
// childChain(63) is the deepest that loads.
std::string childChain(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "L", "children": [)";
  s += R"({"name": "End"})";
  // Each round closes one children array and the object holding it, matching the pair opened
  // above; the text is built in loops, so 5000 levels cost the test no recursion.
  for (int i = 0; i < depth; ++i) s += "]}";
  return R"({"name": "B", "objects": [)" + s + "]}";
}

// `what` labels a failure in the test's output. `says` lists fragments that must all occur in the
// message, in whatever order, so the wording around them may change freely.
struct Case {
  const char* what;
  std::string scene;
  std::vector<std::string> says;  // besides the file's name
};

// The numbers are picked to fail at different stages. 1e400 does not fit a double, so the JSON
// parser itself refuses it; 1e39 does fit a double but exceeds a float's 3.4e38, so it gets
// through parsing and the field's own check has to catch it. Likewise 2147483648 is one more than
// a 32-bit integer holds, while 18446744073709551615 needs all 64 unsigned bits and must not wrap
// round to a small negative number.
std::vector<Case> cases() {
  // Depth is tried both just over a limit (33 for values, 65 levels of objects) and far beyond it
  // (40000, 5000), as a check that recurses before it counts would pass the first and run out of
  // stack on the second.
  return {
      {"a number", "6", {"a scene must be a JSON object, found a number"}},
      {"an array", "[]", {"a scene must be a JSON object, found an array"}},
      {"a string", R"("x")", {"a scene must be a JSON object, found a string"}},
      {"null", "null", {"a scene must be a JSON object, found null"}},
      {"a name that is a number", R"({"name": 5, "objects": []})", {"the scene's name must be a string, found 5"}},
      {"a name that is an object", R"({"name": {"a": 1}, "objects": []})", {"name must be a string"}},
      {"templates that are a list", R"({"objects": [], "templates": [1]})", {"templates must be an object"}},
      {"a number beyond a double", boxScene(R"({"type": "RefusalProbe", "speed": 1e400})"), {"number overflow"}},
      // Deep nesting: printing the value, or building the objects, would run out of stack.
      {"a value nested 40000 deep", boxScene(R"({"type": "RefusalProbe", "label": )" + nested(40000) + "}"),
       {"object 'Box' (RefusalProbe) field label", "nests deeper than 32 levels"}},
      {"a value nested 33 deep", boxScene(R"({"type": "RefusalProbe", "items": )" + nested(33) + "}"),
       {"object 'Box' (RefusalProbe) field items", "nests deeper than 32 levels"}},
      {"children nested 5000 deep", childChain(5000), {"object 'L/L/L", "children nest deeper than 64 levels"}},
      {"children nested 64 deep", childChain(64), {"children nest deeper than 64 levels"}},
      {"a template nested 40000 deep", R"({"objects": [], "templates": {"deep": )" + nested(40000) + "}}",
       {"template 'deep' nests deeper than"}},
      // Numbers that no float holds, or beyond what the game world spans.
      {"a collider size beyond float range", boxScene(R"({"type": "BoxCollider", "size": [1e39, 1, 1]})"),
       {"object 'Box' (BoxCollider) field size", "found 1e+39"}},
      {"a collider centre below float range", boxScene(R"({"type": "BoxCollider", "center": [0, -1e39, 0]})"),
       {"object 'Box' (BoxCollider) field center", "from -100000 to 100000"}},
      {"a collider a light year wide", boxScene(R"({"type": "BoxCollider", "size": [9.5e15, 1, 1]})"),
       {"object 'Box' (BoxCollider) field size"}},
      {"a position beyond float range", boxScene("", R"(, "pos": [1e39, 0, 0])"),
       {"object 'Box': pos must be [x, y, z] from -100000 to 100000, found [1e+39,0,0]"}},
      {"a scale beyond the world", boxScene("", R"(, "scale": [1, -2e5, 1])"), {"object 'Box': scale must be"}},
      {"a float beyond float range", boxScene(R"({"type": "RefusalProbe", "speed": -1e39})"),
       {"object 'Box' (RefusalProbe) field speed", "within a float's range"}},
      {"an integer beyond 32 bits", boxScene(R"({"type": "RefusalProbe", "count": 2147483648})"),
       {"object 'Box' (RefusalProbe) field count", "from -2147483648 to 2147483647"}},
      {"an integer beyond 64 bits", boxScene(R"({"type": "RefusalProbe", "count": 18446744073709551615})"),
       {"field count"}},
      {"a body of no weight", boxScene(R"({"type": "Body", "mass": 0})"),
       {"object 'Box' (Body) field mass", "expected a number from 0.001 to 1000000, found 0"}},
      {"a body of a billion tonnes", boxScene(R"({"type": "Body", "mass": 1e12})"), {"(Body) field mass"}},
      {"a negative drag", boxScene(R"({"type": "Body", "drag": -1})"), {"(Body) field drag"}},
      // Object keys and components of the wrong type.
      {"a tag that is a number", boxScene("", R"(, "tag": 3)"), {"object 'Box': tag must be a string, found 3"}},
      {"an active flag that is a string", boxScene("", R"(, "active": "yes")"),
       {"object 'Box': active must be true or false"}},
      {"an id that is a list", boxScene("", R"(, "id": [1])"), {"object 'Box': id must be a string"}},
      {"an object name that is a number", R"({"objects": [{"name": 7, "id": "seven"}]})",
       {"object 'seven': name must be a string, found 7"}},
      {"components that are an object", R"({"objects": [{"name": "Box", "components": {"type": "Body"}}]})",
       {"object 'Box': components must be an array"}},
      {"a component that is a number", boxScene("5"), {"object 'Box': components[0] must be a JSON object, found 5"}},
      {"a component type that is a number", boxScene(R"({"type": 5})"), {"object 'Box': components[0].type must be"}},
      {"a component type nested 40000 deep", boxScene(R"({"type": )" + nested(40000) + "}"),
       {"object 'Box': components[0].type must be a class name (a string), found [[[[", "..."}},
      {"a stray byte after 30000 brackets", boxScene(R"({"type": "RefusalProbe", "label": )" +
                                                     std::string(30000, '[') + "\x16}"),
       {"parse error", "last read: '"}},
      {"an enabled flag that is a number", boxScene(R"({"type": "Body", "enabled": 1})"),
       {"object 'Box' (Body) field enabled: expected true or false, found 1"}},
      {"children that are a string", R"({"objects": [{"name": "Box", "children": "none"}]})",
       {"object 'Box': children must be an array"}},
      {"a template use that is a number", R"({"objects": [{"name": "Box", "use": 4}], "templates": {}})",
       {"no template named '4'"}},
      {"a template that is a number", R"({"objects": [{"name": "Box", "use": "t"}], "templates": {"t": 4}})",
       {"template 't' must be a JSON object"}},
      {"an action value that is a string",
       boxScene(R"({"type": "Button", "onPress": [{"setActive": "Box", "value": "no"}]})"),
       {"object 'Box' (Button) field onPress", "value is true or false"}},
      {"an action argument beyond 32 bits",
       boxScene(R"({"type": "Button", "onPress": [{"on": "Box", "call": "X", "arg": 99999999999}]})"),
       {"(Button) field onPress", "from -2147483648 to 2147483647"}},
  };
}

TEST(SceneRefusals, BadScenesAreRefusedNamingFileObjectAndFieldAndTheRunningSceneStays) {
  SceneWorld sw{{"A", "B"}};
  sw.scene("A", kGood);
  // A stays the running scene for the whole loop; the cases are written to B one after another,
  // each text replacing the last.
  World& w = sw.start("A");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    sw.scene("B", c.scene);
    // loadSceneNow() reports its result at once, so no frame has to run before the message is
    // read.
    EXPECT_FALSE(w.loadSceneNow("B"));
    const std::string& e = w.lastLoadError();
    EXPECT_NE(e.find("B.json"), std::string::npos) << e;
    for (auto& part : c.says) EXPECT_NE(e.find(part), std::string::npos) << "wanted: " << part << "\n   got: " << e;
    // Some cases hold values of 40000 nested brackets; quoting such a value whole would make a
    // message of some 80000 characters.
    EXPECT_LT(e.size(), 4000u) << "a message cut to what helps";
    EXPECT_EQ(w.activeSceneName(), "A");
    // An assertion that stops the test, since the remaining cases mean nothing once the running
    // scene has been lost.
    ASSERT_NE(w.findByName("Keep"), nullptr);
  }
}

// What the limits let through still loads: 64 levels of objects, values 32
// deep, the world's whole span, the largest numbers each field takes.
TEST(SceneRefusals, ContentAtTheLimitsLoads) {
  SceneWorld sw{{"A"}};
  // 63 objects named L and the End make exactly 64 levels.
  sw.scene("A", childChain(SceneLoader::kMaxChildDepth - 1));  // with its End, as many levels as may be
  World& w = sw.start("A");
  ASSERT_NE(w.findByName("End"), nullptr);
  // The path joins the names with slashes: 63 times "L/" is 126 characters, and "End" adds 3,
  // giving 129. A level lost or added on the way would change the length.
  EXPECT_EQ(w.findByName("End")->path().size(), 2u * (SceneLoader::kMaxChildDepth - 1) + 3);
  // A value as deep as may be is refused for its type, not its depth, and shown cut short.
  const std::string word = "\"a word longer than a message shows of it\"";
  // The brackets take up the whole allowed depth and the word inside adds no level, so the depth
  // check lets the value through to the type check.
  sw.scene("A", boxScene(R"({"type": "RefusalProbe", "label": )" + nested(SceneLoader::kMaxValueDepth, word) + "}"));
  EXPECT_FALSE(w.loadSceneNow("A"));
  const std::string& e = w.lastLoadError();
  EXPECT_NE(e.find("field label: expected a string, found [[[["), std::string::npos) << e;
  EXPECT_NE(e.find("..."), std::string::npos) << e;
  // count, mass and the outer coordinates of pos sit right on the bounds that the refusals above
  // quote, which shows those bounds to be inclusive. 3.4e38 lies just under the largest float,
  // about 3.4028e38.
  sw.scene("A", boxScene(R"({"type": "RefusalProbe", "count": -2147483648, "speed": 3.4e38,
                            "offset": [100000, -100000, 0]},
                           {"type": "Body", "mass": 1000000, "drag": 10000},
                           {"type": "BoxCollider", "size": [100000, 1, 1]})",
                         R"(, "pos": [-100000, 0, 100000])"));
  // Stops the test on a refusal, because the lines below dereference Box and its probe without a
  // check.
  ASSERT_TRUE(w.loadSceneNow("A")) << w.lastLoadError();
  auto& p = *w.findByName("Box")->get<RefusalProbe>();
  EXPECT_EQ(p.count, INT32_MIN);
  EXPECT_EQ(p.speed, 3.4e38f);
  // Discards what loading has written, the refusal above included, so the check after the frames
  // sees only messages from the frames themselves.
  w.log().take();
  for (int i = 0; i < 30; ++i) w.frame();  // and the physics takes it
  EXPECT_TRUE(w.log().take().empty());
}

// However a scene comes to be loaded, a refusal says which file and why:
// at the end of a frame, read in the background, by the console's load.
TEST(SceneRefusals, EveryWayOfLoadingRefusesWithTheFileNamed) {
  SceneWorld sw{{"A", "B"}};
  sw.scene("A", kGood);
  sw.scene("B", R"({"name": 5, "objects": []})");
  World& w = sw.start("A");
  // One text for all the ways of loading: the file's name and the reason must come out joined the
  // same way whichever path found the fault.
  const std::string why = "B.json: the scene's name must be a string, found 5";

  w.loadScene("B");
  // The deferred load is carried out at the end of this frame; before it there is no refusal to
  // read.
  w.frame();
  EXPECT_NE(w.lastLoadError().find(why), std::string::npos) << w.lastLoadError();

  auto op = w.loadSceneAsync("B");
  // Stops as soon as the load fails, and after ten frames at most, so a load that never reports
  // failure ends in a failed check and not in a hang.
  for (int i = 0; i < 10 && !op->failed(); ++i) w.frame();
  // Asked of the operation itself, because the world's last error already holds the same text from
  // the load before.
  EXPECT_TRUE(op->failed());
  EXPECT_NE(w.lastLoadError().find(why), std::string::npos) << w.lastLoadError();

  game::Console console(w);
  // A command that gives no answer becomes an empty text, which fails the checks below with a
  // readable message instead of throwing.
  std::string answer = console.execute("load B").value_or("");
  // rfind() from position 0 can match only at the very start, so this requires the answer to begin
  // with these words.
  EXPECT_EQ(answer.rfind("error scene 'B' refused: ", 0), 0u) << answer;
  EXPECT_NE(answer.find(why), std::string::npos) << answer;
  // Three refusals by three routes, and the scene that was running is still in place.
  EXPECT_EQ(w.activeSceneName(), "A");
}

}  // namespace
