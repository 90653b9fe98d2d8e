// The automation console against small scenes written here: word splitting,
// references, value formatting and every command's answers.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"

using namespace engine;
using game::Console;
using testing_support::SceneWorld;

namespace {

// The component that the test scenes place and the console drives. Its fields cover the kinds of
// value the console formats, and its operations leave a trace that a command or a test can read
// back: a changed field, a log entry, an ad call, a URL, a time scale or a quit.
class ConsoleProbe : public Behaviour {
 public:
  // Static, so the value is shared by both probes of a scene and outlives the world; TearDown puts
  // it back to 0.
  static inline int32_t level = 0;
  int32_t count = 0;
  float speed = 0.1f;
  bool flag = false;
  std::string label;
  ObjectRef target;
  Ref<Body> body;
  Array<ObjectRef> items;
  Array<int32_t> numbers;

  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void Rename(const std::string& s) { label = s; }
  // The main probe holds two items, so index 9 ends the operation with a runtime error. The tests
  // look for both the field's name and the 9 in the message.
  void Fail() { items[9]->setActive(false); }
  void Quit() { world().app().quit(); }
  void Open() { world().app().openUrl("https://example.com/a?b=\"c\""); }
  // The line break is there on purpose: the log command has to answer on one line, so the test
  // expects it back as a backslash and an n.
  void Say() { world().log().write("two\nlines"); }
  void Adverts() {
    world().ads().showInterstitial();
    world().ads().hideBannerTop();
  }
  void Pause() { world().setTimeScale(0); }
  // Half a second is 30 frames of 1/60 s, which is the count the quitting test expects.
  void QuitLater() { invoke("Quit", 0.5); }

  static void bind(ClassBuilder<ConsoleProbe>& b) {
    // target and body are optional because the sleeping probe and the one in scene B name neither;
    // items and numbers are written out there as empty lists. The static member is bound as
    // LevelNo, the name the static command has to use.
    b.field("count", &ConsoleProbe::count)
        .field("speed", &ConsoleProbe::speed)
        .field("flag", &ConsoleProbe::flag)
        .field("label", &ConsoleProbe::label)
        .field("target", &ConsoleProbe::target, optional())
        .field("body", &ConsoleProbe::body, optional())
        .field("items", &ConsoleProbe::items)
        .field("numbers", &ConsoleProbe::numbers)
        .staticField("LevelNo", &ConsoleProbe::level)
        .op("Bump", &ConsoleProbe::Bump)
        .op("Add", &ConsoleProbe::Add)
        .op("Rename", &ConsoleProbe::Rename)
        .op("Fail", &ConsoleProbe::Fail)
        .op("Quit", &ConsoleProbe::Quit)
        .op("Open", &ConsoleProbe::Open)
        .op("Say", &ConsoleProbe::Say)
        .op("Adverts", &ConsoleProbe::Adverts)
        .op("Pause", &ConsoleProbe::Pause)
        .op("QuitLater", &ConsoleProbe::QuitLater);
  }
};
ENGINE_REGISTER_AS(ConsoleProbe, "ConsoleProbe")

// Survives scene loads, so it counts in every scene.
class ConsoleKeeper : public Behaviour {
 public:
  void awake() override { world().dontDestroyOnLoad(&object()); }
  static void bind(ClassBuilder<ConsoleKeeper>&) {}
};
ENGINE_REGISTER_AS(ConsoleKeeper, "ConsoleKeeper")

const char* kSceneA = R"({
  "objects": [
    {"id": "sleeper", "name": "Sleeper", "active": false,
     "components": [{"type": "ConsoleProbe", "label": "asleep", "items": [], "numbers": []}]},
    {"id": "main", "name": "Main",
     "components": [{"type": "ConsoleProbe", "label": "say \"hi\"", "target": "bus", "body": "bus",
                     "items": ["bus", "panel"], "numbers": [3, -4]}],
     "children": [
       {"id": "panel", "name": "Panel", "components": [{"type": "UiRect"}, {"type": "Image"}]},
       {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Level 1"}]}
     ]},
    {"id": "bus", "name": "Bus", "tag": "Player", "pos": [1, 2, 3], "rot": [0, 90, 0],
     "components": [{"type": "Body", "drag": 12, "kinematic": true},
                    {"type": "BoxCollider", "size": [2.5, 3, 11]},
                    {"type": "VehicleController", "maxEngineVolume": 0.6},
                    {"type": "AudioSource", "clip": "engine", "volume": 0.25},
                    {"type": "Animator", "parameters": ["open"]}]},
    {"id": "hidden", "name": "Hidden", "tag": "Player", "active": false},
    {"id": "gate", "name": "Gate", "tag": "Finish",
     "components": [{"type": "BoxCollider", "trigger": true}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "UiRect", "stretch": true}],
     "children": [
       {"id": "play", "name": "Play",
        "components": [{"type": "UiRect", "size": [200, 80, 0]},
                       {"type": "Button", "onPress": [{"on": "main", "call": "Bump"}]}]},
       {"id": "locked", "name": "Locked",
        "components": [{"type": "UiRect", "pos": [0, 200, 0]},
                       {"type": "Button", "interactable": false, "onPress": [{"on": "main", "call": "Bump"}]}]},
       {"id": "broken", "name": "Broken",
        "components": [{"type": "UiRect", "pos": [0, -200, 0]},
                       {"type": "Button", "onPress": [{"on": "main", "call": "Fail"}]}]},
       {"id": "volume", "name": "Volume",
        "components": [{"type": "UiRect", "pos": [300, 0, 0]},
                       {"type": "Slider", "onChange": [{"on": "main", "call": "Bump"}]}]},
       {"id": "field", "name": "NameField",
        "components": [{"type": "UiRect", "pos": [-300, 0, 0]},
                       {"type": "InputField", "characterLimit": 4, "onEdit": [{"on": "main", "call": "Bump"}]}],
        "children": [{"name": "Caret"}]},
       {"id": "overlay", "name": "Overlay", "active": false,
        "components": [{"type": "UiRect", "stretch": true, "blocking": true}]}
     ]}
  ]
})";

// The second scene to move to. Its Keeper stays alive when another scene loads, while Only goes
// away with the scene, so going back to A shows which objects last.
const char* kSceneB = R"({
  "objects": [
    {"name": "Keeper", "components": [{"type": "ConsoleKeeper"}]},
    {"name": "Only", "components": [{"type": "ConsoleProbe", "label": "b", "items": [], "numbers": []}]}
  ]
})";

// Refused on load: a reference field names nothing.
const char* kBroken = R"({"objects": [{"name": "X", "components": [{"type": "ConsoleProbe", "items": ["nobody"]}]}]})";

// Starts each test in scene A with a fresh world and console. Tests send command lines through
// ask() or a table, and reach past the console with w() and mainProbe() to check or prepare the
// world itself.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw.scene("A", kSceneA);
    sw.scene("B", kSceneB);
    sw.scene("Broken", kBroken);
    World& w = sw.start("A");
    // One frame runs before the test begins, and then the log and the recorded ad calls are
    // emptied, so what a test reads from them comes from its own commands.
    w.frame();
    w.log().take();
    w.ads().takeCalls();
    console = std::make_unique<Console>(w);
  }
  // The level number is static and would otherwise carry a 3 from one test into the next.
  void TearDown() override { ConsoleProbe::level = 0; }

  std::string ask(const std::string& line) {
    auto a = console->execute(line);
    // A line without an answer gets a text of its own here, so a table can't mistake silence for
    // an empty answer.
    return a ? *a : "<nothing>";
  }
  // Each command gives its expected answer; "error" alone matches any error.
  void expectAnswers(const std::vector<std::pair<std::string, std::string>>& table) {
    // Rows run in order on the same world, so a row may depend on what the ones above it did. A
    // mismatch is reported and the table goes on, which means one wrong row can bring down later
    // ones.
    for (auto& [cmd, want] : table) {
      std::string got = ask(cmd);
      // rfind with position 0 can match only at the very start, so this tests for the prefix
      // "error " and not for the word somewhere in the answer.
      if (want == "error") EXPECT_EQ(got.rfind("error ", 0), 0u) << "> " << cmd << "\n  got: " << got;
      else EXPECT_EQ(got, want) << "> " << cmd;
    }
  }
  World& w() { return *sw.world; }
  // Looks the probe up again on each call instead of keeping a pointer, since a scene load
  // replaces the object. Scene B has no object named Main, so this is for scene A.
  ConsoleProbe& mainProbe() { return *w().findByName("Main")->get<ConsoleProbe>(); }

  // Declared before the console because members are destroyed in reverse order: the console, which
  // was built on this world, goes first.
  SceneWorld sw{{"A", "B", "Broken"}};
  std::unique_ptr<Console> console;
};

TEST(ConsoleWords, SplitsOnSpacesWithQuotesAndEscapes) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // Quotes join what touches them, so @"Main Camera"/2 is one word, and an empty pair still counts
  // as a word. A backslash escapes only a quote or another backslash, and only inside quotes: \n
  // outside them and \q inside them both keep their backslash.
  const Case cases[] = {
      {"get  A.b", {"get", "A.b"}},
      {"type @Name \"two words\"", {"type", "@Name", "two words"}},
      {R"(set A.s "say \"hi\"")", {"set", "A.s", "say \"hi\""}},
      {R"(set A.s "back\\slash")", {"set", "A.s", "back\\slash"}},
      {R"(x "" y)", {"x", "", "y"}},
      {R"(@"Main Camera"/2)", {"@Main Camera/2"}},
      {"\tfoo\tbar ", {"foo", "bar"}},
      {R"(keep \n as "is\q")", {"keep", "\\n", "as", "is\\q"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_TRUE(game::splitWords(c.line, words, error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  std::vector<std::string> words;
  std::string error;
  // A quote that is never closed makes the whole line fail, with a reason in error, instead of
  // yielding the words found so far.
  EXPECT_FALSE(game::splitWords(R"(type @X "open)", words, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ConsoleTest, ReferencesResolveToObjectsOrSayWhyNot) {
  // Pairs of a reference and the name of the object it must give. An index counts inactive
  // instances too, so [0] is the Sleeper although the bare class name gives Main. A slash steps to
  // a child of whatever the part before it found. A null name marks the row that must fail.
  const std::pair<const char*, const char*> found[] = {
      {"ConsoleProbe", "Main"},  // the first active instance, not the sleeping one before it
      {"ConsoleProbe[0]", "Sleeper"},
      {"ConsoleProbe[1]", "Main"},
      {"ConsoleProbe.target", "Bus"},
      {"ConsoleProbe.body", "Bus"},  // a component field gives its object
      {"ConsoleProbe.items[1]", "Panel"},
      {"ConsoleProbe.items[1]/0", nullptr},
      {"ConsoleProbe[1].items[0]", "Bus"},
      {"#Player", "Bus"},  // the active one of two
      {"#Finish", "Gate"},
      {"@Main/1", "Label"},
      {"@Canvas/4/0", "Caret"},
      {"ConsoleProbe/0", "Panel"},
      {"VehicleController", "Bus"},
      {"@Hidden", "Hidden"},
  };
  for (auto& [ref, name] : found) {
    std::string error;
    Object* o = console->resolve(ref, error);
    if (name) {
      ASSERT_NE(o, nullptr) << ref << ": " << error;
      EXPECT_EQ(o->name(), name) << ref;
    } else {
      // The one null row: items[1] is the Panel, which has no children, so the step to child 0 is
      // what fails and the message has to say so.
      EXPECT_EQ(o, nullptr) << ref;
      EXPECT_NE(error.find("no child 0"), std::string::npos) << error;
    }
  }
  // Each text is only a part of the expected message, so the words around it can change without
  // breaking the row. The rows tell a malformed reference ("bad reference", as for index x or -1)
  // from a well-formed one that finds nothing.
  const std::pair<const char*, const char*> refused[] = {
      {"NoSuchClass", "no class named"},
      {"ConsoleKeeper", "no ConsoleKeeper in the scene"},
      {"ConsoleProbe[2]", "2 instances"},
      {"ConsoleProbe.items[2]", "out of range"},
      {"ConsoleProbe.items", "is an array"},
      {"ConsoleProbe.count", "not an object reference"},
      {"ConsoleProbe.numbers[0]", "does not hold objects"},
      {"ConsoleProbe.missing", "has no field 'missing'"},
      {"ConsoleProbe[0].target", "is null"},
      {"#Nobody", "no active object tagged 'Nobody'"},
      {"@Nobody", "no object named 'Nobody'"},
      {"@Main/7", "has no child 7 (it has 2)"},
      {"ConsoleProbe[x]", "bad reference"},
      {"ConsoleProbe/x", "bad reference"},
      {"ConsoleProbe.items[-1]", "bad reference"},
      {"@", "bad reference"},
  };
  for (auto& [ref, why] : refused) {
    std::string error;
    EXPECT_EQ(console->resolve(ref, error), nullptr) << ref;
    EXPECT_NE(error.find(why), std::string::npos) << ref << ": " << error;
  }
}

TEST_F(ConsoleTest, PersistentObjectsCountInEveryScene) {
  // The number after the scene's name follows the order given to SceneWorld, A 0 and B 1; it is
  // not a count of objects. The Keeper from B is still found after A is loaded again, and the bare
  // class name then gives A's main probe, not B's.
  expectAnswers({{"load B", "ok"}, {"scene", "ok B 1"}, {"load A", "ok"}, {"scene", "ok A 0"},
                 {"active @Keeper", "ok true"}, {"enabled @Keeper ConsoleKeeper", "ok true"},
                 // Persistent objects come first in scene order.
                 {"get ConsoleProbe.label", "ok \"say \\\"hi\\\"\""}});
}

TEST_F(ConsoleTest, GetSetAndStaticFormatValuesAsTheGameHoldsThem) {
  // The rows build on each other: each set is read back by a later get. An array without an index
  // answers its length, here 2, and can't be set; neither can an object reference. 1.1000001 must
  // come back digit for digit, while 12 shows no decimals. 99999999999 is refused because a 32-bit
  // integer ends at 2147483647.
  expectAnswers({
      {"get ConsoleProbe.count", "ok 0"},
      {"get ConsoleProbe.speed", "ok 0.1"},
      {"get ConsoleProbe.flag", "ok false"},
      {"get ConsoleProbe.label", R"(ok "say \"hi\"")"},
      {"get ConsoleProbe.target", "ok Bus"},
      {"get ConsoleProbe[0].target", "ok null"},
      {"get ConsoleProbe.items", "ok 2"},
      {"get ConsoleProbe.items[1]", "ok Panel"},
      {"get ConsoleProbe.numbers[1]", "ok -4"},
      {"get ConsoleProbe.numbers[2]", "error"},
      {"get ConsoleProbe.count[0]", "error"},
      {"get ConsoleProbe.nothing", "error"},
      {"set ConsoleProbe.count -7", "ok"},
      {"get ConsoleProbe.count", "ok -7"},
      {"set ConsoleProbe.speed 1.1000001", "ok"},
      {"get ConsoleProbe.speed", "ok 1.1000001"},
      {"set ConsoleProbe.speed 12", "ok"},
      {"get ConsoleProbe.speed", "ok 12"},
      {"set ConsoleProbe.flag true", "ok"},
      {"get ConsoleProbe.flag", "ok true"},
      {R"(set ConsoleProbe[0].label "a \\ b")", "ok"},
      {"get ConsoleProbe[0].label", R"(ok "a \\ b")"},
      {"set ConsoleProbe.count 1.5", "error"},
      {"set ConsoleProbe.count 99999999999", "error"},
      {"set ConsoleProbe.flag yes", "error"},
      {"set ConsoleProbe.items 3", "error"},
      {"set ConsoleProbe.target Bus", "error"},
      {"static ConsoleProbe.LevelNo", "ok 0"},
      {"static ConsoleProbe.LevelNo 3", "ok 3"},
      {"static ConsoleProbe.LevelNo", "ok 3"},
      {"static ConsoleProbe.LevelNo three", "error"},
      {"static ConsoleProbe.count", "error"},
      {"static Nobody.LevelNo", "error"},
  });
  // Read from the object itself, so the values are known to have reached the game and not just the
  // console's answers. The -7 also shows that the refused 1.5 and 99999999999 changed nothing.
  EXPECT_EQ(mainProbe().count, -7);
  EXPECT_EQ(ConsoleProbe::level, 3);
}

// Numbers the console writes reach the game's arithmetic and the physics:
// no infinity or NaN anywhere, and a body's mass and drags in their ranges.
TEST_F(ConsoleTest, SetRefusesNumbersThatAreNotFiniteOrOutOfTheirRange) {
  // The largest float is about 3.4028e38, so 1e39 would turn into infinity and is refused, while
  // 3.4e38 still fits. Once the body has an accepted mass and is no longer kinematic, 20 frames of
  // physics run with it before the mass is read back.
  expectAnswers({
      {"set ConsoleProbe.speed inf", "error 'inf' is not a finite float for ConsoleProbe.speed"},
      {"set ConsoleProbe.speed -inf", "error '-inf' is not a finite float for ConsoleProbe.speed"},
      {"set ConsoleProbe.speed nan", "error 'nan' is not a finite float for ConsoleProbe.speed"},
      {"set ConsoleProbe.speed 1e39", "error '1e39' is not a finite float for ConsoleProbe.speed"},
      {"set ConsoleProbe.speed 3.4e38", "ok"},
      {"set Body.mass inf", "error 'inf' is not a finite float from 0.001 to 1000000 for Body.mass"},
      {"set Body.mass 1e30", "error '1e30' is not a finite float from 0.001 to 1000000 for Body.mass"},
      {"set Body.mass 0", "error"},
      {"set Body.drag -1", "error '-1' is not a finite float from 0 to 10000 for Body.drag"},
      {"set Body.angularDrag nan", "error"},
      {"set Body.mass 12000", "ok"},
      {"set Body.kinematic false", "ok"},
      {"frames 20", "ok"},
      {"get Body.mass", "ok 12000"},
  });
  EXPECT_EQ(mainProbe().speed, 3.4e38f);
}

// A line without its end (standard input from /dev/zero) is cut at a
// mebibyte: one error answer, and the console goes on with the next line.
TEST_F(ConsoleTest, ALineLongerThanAMebibyteAnswersAnErrorAndTheNextLineRuns) {
  const std::string tooLong = "error the line is longer than 1048576 bytes";
  // Four lines probe the limit. Exactly kMaxLine characters are still read as a command, an
  // unknown one; 3 MiB of zero bytes and kMaxLine + 1 spaces are too long. The spaces matter
  // because a blank line normally answers nothing, so the length must count before the content.
  // The last "scene" has no line end and still runs.
  const std::string input = std::string(Console::kMaxLine, 'x') + "\nscene\n" + std::string(3 << 20, '\0') +
                            "\nget ConsoleProbe.count\n" + std::string(Console::kMaxLine + 1, ' ') + "\nscene";
  {
    std::istringstream in(input);
    std::ostringstream out;
    // With false as the last argument, run() goes on after errors and returns 0 despite the three
    // in this input.
    EXPECT_EQ(console->run(in, out, false), 0);
    EXPECT_EQ(out.str(), "error unknown command '" + std::string(Console::kMaxLine, 'x') +
                             "'\nok A 0\n" + tooLong + "\nok 0\n" + tooLong + "\nok A 0\n");
  }
  {
    Console script(w());
    std::istringstream in(std::string(2 << 20, '\0') + "\nscene\n");
    std::ostringstream out;
    // With true, the first error ends the run with 1, so the "scene" after the long line gives no
    // output.
    EXPECT_EQ(script.run(in, out, true), 1);
    EXPECT_EQ(out.str(), tooLong + "\n");
  }
}

TEST_F(ConsoleTest, CallRunsOperationsAndReportsFailuresInside) {
  // Bump adds 1 and Add 5 makes it 6. An argument of the wrong type, a missing one and a surplus
  // one are each refused. The call on [0] runs on the inactive Sleeper and leaves the main probe's
  // count alone.
  expectAnswers({
      {"call ConsoleProbe.Bump", "ok"},
      {"call ConsoleProbe.Add 5", "ok"},
      {"get ConsoleProbe.count", "ok 6"},
      {"call ConsoleProbe.Add five", "error"},
      {"call ConsoleProbe.Add", "error"},
      {"call ConsoleProbe.Bump 1", "error"},
      {"call ConsoleProbe.Rename \"new name\"", "ok"},
      {"get ConsoleProbe.label", "ok \"new name\""},
      {"call ConsoleProbe.Nothing", "error"},
      {"call ConsoleProbe", "error"},
      {"call ConsoleProbe[0].Bump", "ok"},
      {"get ConsoleProbe[0].count", "ok 1"},
  });
  // The runtime error that ended the handler is the answer, and the log has it.
  std::string a = ask("call ConsoleProbe.Fail");
  EXPECT_EQ(a.rfind("error ", 0), 0u) << a;
  EXPECT_NE(a.find("items"), std::string::npos) << a;
  EXPECT_NE(a.find("9"), std::string::npos) << a;
  std::string log = ask("log");
  EXPECT_EQ(log.rfind("ok error: ", 0), 0u) << log;
  // Reading the log empties it, so the second request answers a bare "ok".
  EXPECT_EQ(ask("log"), "ok");
}

TEST_F(ConsoleTest, ObjectQueries) {
  // The scene file gives neither a value for "open" nor a velocity, so both are set directly for
  // the animbool and velocity rows to read.
  w().findByName("Bus")->get<Animator>()->setBool("open", true);
  w().findByName("Bus")->get<Body>()->velocity = {0.5f, 0, -1};
  // Error rows cover an object that lacks the component asked for, such as a camera on the bus or
  // a body on the gate, and an animator parameter that the scene never declared. The last rows run
  // a frame after Pause to show that the time scale stays at 0.
  expectAnswers({
      {"active @Hidden", "ok false"},
      {"active #Player", "ok true"},
      {"enabled @Bus collider", "ok true"},
      {"enabled @Bus audio", "ok true"},
      {"enabled @Bus VehicleController", "ok true"},
      {"enabled @Main ConsoleProbe", "ok true"},
      {"enabled @Bus camera", "error"},
      {"enabled @Bus gizmo", "error"},
      {"animbool @Bus open", "ok true"},
      {"animbool @Bus closed", "error"},
      {"drag #Player", "ok 12"},
      {"kinematic #Player", "ok true"},
      {"velocity #Player", "ok 0.5 0 -1"},
      {"drag @Gate", "error"},
      {"vehicle @Bus", "ok maxvolume=0.6 indicators=off"},
      {"vehicle @Gate", "error"},
      {"position @Bus", "ok 1 2 3"},
      {"rotation @Bus", "ok 0 90 0"},
      {"text @Main/1", "ok \"Level 1\""},
      {"text @NameField", "ok \"\""},
      {"text @Bus", "error"},
      {"fill ConsoleProbe.items[1]", "ok 1"},
      {"interactable @Locked", "ok false"},
      {"audio @Bus", "ok clip=engine playing=false volume=0.25 enabled=true"},
      {"audio @Gate", "error"},
      {"music", "error"},
      {"listener", "ok 1"},
      {"controls", "ok scheme=wheel"},
      {"timescale", "ok 1"},
      {"call ConsoleProbe.Pause", "ok"},
      {"timescale", "ok 0"},
      {"frames 1", "ok"},
      {"timescale", "ok 0"},
  });
  w().findByName("Bus")->get<VehicleController>()->setIndicators(Indicators::All);
  DrivingControls::setScheme(ControlScheme::Buttons);
  expectAnswers({{"vehicle @Bus", "ok maxvolume=0.6 indicators=all"}, {"controls", "ok scheme=buttons"}});
  // Tilt answers as tilt only where there is a motion sensor to steer with.
  DrivingControls::setScheme(ControlScheme::Tilt);
  expectAnswers({{"controls", "ok scheme=wheel"}});
  DrivingControls::setTiltAvailable(true);
  expectAnswers({{"controls", "ok scheme=tilt"}});
  // The scheme and the sensor flag are set through static calls and belong to no world, so both
  // are put back here or they would leak into later tests.
  DrivingControls::setTiltAvailable(false);
  DrivingControls::setScheme(ControlScheme::Wheel);
}

TEST_F(ConsoleTest, ControlsActAsAPlayerWould) {
  // The count tells how often a bound operation ran: 1 after the click, 2 after the slider, 3
  // after the typing. Typing six characters fires onEdit once, not once for each character, and
  // the refused commands in between add nothing.
  expectAnswers({
      {"click @Play", "ok"},
      {"get ConsoleProbe.count", "ok 1"},
      {"click @Locked", "error"},
      {"click @Bus", "error"},
      {"slider @Volume 0.25", "ok"},
      {"get ConsoleProbe.count", "ok 2"},
      {"slider @Volume loud", "error"},
      {"slider @Bus 1", "error"},
      {"type @Caret \"abcdef\"", "ok"},  // the nearest ancestor's field, cut to its limit
      {"text @NameField", "ok \"abcd\""},
      {"get ConsoleProbe.count", "ok 3"},
      {"type @Bus x", "error"},
  });
  // A failure inside the bound operation is the answer.
  std::string a = ask("click @Broken");
  EXPECT_NE(a.find("items"), std::string::npos) << a;
  EXPECT_EQ(a.rfind("error ", 0), 0u) << a;
  // Under a visible blocking panel, and inactive.
  w().findByName("Overlay")->setActive(true);
  a = ask("click @Play");
  EXPECT_NE(a.find("Overlay"), std::string::npos) << a;
  w().findByName("Overlay")->setActive(false);
  w().findByName("Play")->setActive(false);
  a = ask("click @Play");
  EXPECT_NE(a.find("inactive"), std::string::npos) << a;
  // Still 3: neither the click under the overlay nor the one on the inactive button ran its
  // operation.
  EXPECT_EQ(mainProbe().count, 3);
}

TEST_F(ConsoleTest, TouchAndLeaveHoldAContactWithoutFrames) {
  // The first reference is the body and the second the trigger, which is why the swapped pair is
  // refused. A contact that is already held can't be started again, and it lasts through the ten
  // frames until leave ends it; a second leave finds nothing to end.
  expectAnswers({
      {"touch #Player #Finish", "ok"},
      {"touch #Player #Finish", "error"},
      {"frames 10", "ok"},
      {"leave @Bus @Gate", "ok"},
      {"leave @Bus @Gate", "error not in contact"},
      {"touch @Gate @Bus", "error"},  // the bus carries no trigger
      {"touch @Bus @Nobody", "error"},
  });
  EXPECT_FALSE(w().physics().inContact(*w().findByName("Bus"), *w().findByName("Gate")));
}

TEST_F(ConsoleTest, ServicesStoreAndFrames) {
  // Reading the ads empties the list, as with the log, so the second request answers a bare "ok".
  // A stored value answers with its type, even a zero or an empty string, while a key that was
  // never set answers "none".
  expectAnswers({
      {"url", "ok none"},
      {"call ConsoleProbe.Open", "ok"},
      {"url", R"(ok "https://example.com/a?b=\"c\"")"},
      {"ads", "ok"},
      {"call ConsoleProbe.Adverts", "ok"},
      {"ads", "ok interstitial,hide_banner_top"},
      {"ads", "ok"},
      {"call ConsoleProbe.Say", "ok"},
      {"log", "ok two\\nlines"},
      {"pref Coins", "ok none"},
      {"setpref int Coins -5", "ok"},
      {"pref Coins", "ok int -5"},
      {"setpref float Fill 1.1000001", "ok"},
      {"pref Fill", "ok float 1.1000001"},
      {"setpref float Zero 0", "ok"},
      {"pref Zero", "ok float 0"},
      {"setpref string Name \"a \\\"b\\\"\"", "ok"},
      {"pref Name", R"(ok string "a \"b\"")"},
      {"setpref string Empty \"\"", "ok"},
      {"pref Empty", R"(ok string "")"},
      {"setpref int Coins lots", "error"},
      {"setpref bool Coins 1", "error"},
      {"frames x", "error"},
      {"frames -1", "error"},
      {"wait -1", "error"},
      {"scene extra", "error"},
      {"dance", "error"},
  });
  // The refused "lots" and the unknown type bool left the stored -5 as it was.
  EXPECT_EQ(w().store().getInt("Coins"), -5);
  // Taken only now, so that the counts below cover just the commands that follow.
  uint64_t f0 = w().frameCount();
  expectAnswers({{"frames 3", "ok"}, {"wait 0.5", "ok"}, {"wait 0.008", "ok"}, {"wait 0.009", "ok"}});
  // A wait is rounded to the nearest whole frame: 0.5 s is 30 frames, 0.008 s is 0.48 of a frame
  // and runs none, 0.009 s is 0.54 and runs one.
  EXPECT_EQ(w().frameCount() - f0, 3u + 30u + 0u + 1u);
  // Wait counts frame time, not scaled time.
  expectAnswers({{"call ConsoleProbe.Pause", "ok"}, {"wait 1", "ok"}});
  // The 34 frames so far plus 60 for the paused second.
  EXPECT_EQ(w().frameCount() - f0, 94u);
}

TEST_F(ConsoleTest, LoadRunsUntilTheSceneHasStarted) {
  expectAnswers({
      {"load B", "ok"},
      {"scene", "ok B 1"},
      {"load Nowhere", "error"},
      {"load", "error"},
  });
  auto* only = w().findByName("Only")->get<ConsoleProbe>();
  // Already true when load has answered, so a script can use the new scene in its next line
  // without running frames first.
  EXPECT_TRUE(only->started());
  std::string a = ask("load Broken");
  EXPECT_EQ(a.rfind("error scene 'Broken' refused", 0), 0u) << a;
  // A refused scene leaves the current one loaded, and the console goes on with it.
  EXPECT_EQ(ask("scene"), "ok B 1");
}

TEST_F(ConsoleTest, ScriptsStopAtTheFirstErrorAndTheConsoleGoesOn) {
  // The comment and the two blank lines give no answer, and the \r before one line end must not
  // become part of the field name.
  const std::string input = "# a comment\n\n   \nget ConsoleProbe.count\nget Nope.x\r\ncall ConsoleProbe.Bump\n";
  {
    std::istringstream in(input);
    std::ostringstream out;
    EXPECT_EQ(console->run(in, out, true), 1);
    EXPECT_EQ(out.str(), "ok 0\nerror no class named 'Nope'\n");
    // The run stopped at the unknown class, so the Bump on the last line was not carried out.
    EXPECT_EQ(mainProbe().count, 0);
  }
  {
    // A new console on the same world: the input is the same, but now the error doesn't stop it
    // and Bump raises the count from 0 to 1.
    Console again(w());
    std::istringstream in(input);
    std::ostringstream out;
    EXPECT_EQ(again.run(in, out, false), 0);
    EXPECT_EQ(out.str(), "ok 0\nerror no class named 'Nope'\nok\n");
    EXPECT_EQ(mainProbe().count, 1);
  }
  {
    Console again(w());
    std::istringstream in("quit\ncall ConsoleProbe.Bump\n");
    std::ostringstream out;
    EXPECT_EQ(again.run(in, out, true), 0);
    EXPECT_EQ(out.str(), "ok\n");
    EXPECT_TRUE(again.finished());
  }
}

// Each command takes the words its usage shows ("[ARG]" may be left out).
// One word too few or too many answers its usage before anything is looked
// up, whatever the words are.
TEST_F(ConsoleTest, AWrongNumberOfWordsAnswersTheUsage) {
  for (const Console::CommandHelp& c : Console::commandHelp()) {
    std::istringstream usage{std::string(c.usage)};
    std::vector<std::string> shown;
    for (std::string word; usage >> word;) shown.push_back(word);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown[0], c.name);
    // For the usage "rect REF" both limits are 1, so the lines tried are "rect @Nobody @Nobody"
    // and "rect". A word in brackets raises only the upper limit.
    size_t most = shown.size() - 1, least = 0;
    for (size_t i = 1; i < shown.size(); ++i)
      if (shown[i][0] != '[') ++least;
    auto line = [&](size_t words) {
      std::string l(c.name);
      for (size_t i = 0; i < words; ++i) l += " @Nobody";
      return l;
    };
    const std::string answer = "error usage: " + std::string(c.usage);
    EXPECT_EQ(ask(line(most + 1)), answer);
    // A command that can stand alone has no line with too few words, and least - 1 would wrap
    // round to a huge unsigned number.
    if (least > 0) {
      EXPECT_EQ(ask(line(least - 1)), answer);
    }
  }
  // Checks that none of the refused lines ended the session.
  EXPECT_FALSE(console->finished());
  // An unknown name is reported as such however many words follow it, and command names are
  // case-sensitive.
  expectAnswers({{"bogus", "error unknown command 'bogus'"},
                 {"bogus @Nobody @Nobody", "error unknown command 'bogus'"},
                 {"SCENE", "error unknown command 'SCENE'"},
                 {"\"\"", "error unknown command ''"}});
}

TEST_F(ConsoleTest, BlankLinesAndCommentsAnswerNothing) {
  // A # starts a comment only as the first character after any blanks. Further along the line it
  // is an ordinary word, so the last check below gets the usage of scene for having too many.
  for (const char* line : {"", "   ", "\t", "\r", "\n", " \r\n", "\t\n", "# get Nope.x", "  #x", "#\r\n"})
    EXPECT_EQ(console->execute(line), std::nullopt) << "[" << line << "]";
  EXPECT_EQ(ask("scene\r\n"), "ok A 0");
  EXPECT_EQ(ask(" scene # not a comment"), "error usage: scene");
}

TEST_F(ConsoleTest, TheGameQuittingEndsTheSessionWithOk) {
  // A quit that comes due while frames run stops them; the command answers ok.
  uint64_t f0 = w().frameCount();
  // The quit is due after 0.5 s, so the wait of 10 s ends after 30 of its 600 frames. The last
  // line would be an error and make run() return 1; the 0 and the two answers show that it was
  // never reached.
  std::istringstream in("call ConsoleProbe.QuitLater\nwait 10\nget Nope.x\n");
  std::ostringstream out;
  EXPECT_EQ(console->run(in, out, true), 0);
  EXPECT_EQ(out.str(), "ok\nok\n");
  EXPECT_EQ(w().frameCount() - f0, 30u);
}

}  // namespace
