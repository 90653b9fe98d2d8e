// Bounded fuzzing of the automation console: generated lines (every
// command, references to what the scene holds, boundary values, NaN and
// infinities, random bytes, lines broken up) are fed to a few of the game's
// scenes, under the sanitizers. Every line that is not blank or a comment
// answers exactly one line, "ok", "ok VALUE" or "error MESSAGE"; a missing
// or double answer, a crash, a sanitizer report or a hang fails the run and
// prints the lines that led to it (see support/Fuzz.h for the seed).
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>

#include "app/Console.h"
#include "app/Launch.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"
#include "support/Fuzz.h"

using engine::Object;

namespace {

// The values sit around the 32-bit limits, at the 64-bit maximum and beyond it, next to forms a
// parser may wrongly accept in part, such as 1.5, 0x10 and 1e3.
const char* const kInts[] = {"0", "1", "-1", "2", "3", "5", "10", "2147483647", "-2147483648", "2147483648",
                             "9223372036854775807", "99999999999999999999", "1.5", "x", "\"\"", "0x10", "+1", "1e3"};
const char* const kFloats[] = {"0", "1", "-1", "0.5", "1e-45", "1e-30", "3.4028235e38", "3.5e38", "1e39", "-1e39",
                               "nan", "-nan", "inf", "-inf", "infinity", "NaN", "1e300", "1e-320", "100000", "-0",
                               "12", "0.001", "x", "\"\""};
const char* const kBools[] = {"true", "false", "1", "0", "yes", "TRUE"};
const char* const kKinds[] = {"camera", "animator", "audio", "collider", "cutscene", "waypoint", "body", "vehicle",
                              "Button", "GamePlayeBusss", "gizmo", ""};
const char* const kPrefs[] = {"TotalCash", "TotalCash_Diomnd", "MY_music", "MY_Sound", "Traffic_OK", "All_Sounds",
                              "Sound", "Music", "MusicON", "flag", "avtr", "name", "chek", "chek_L5", "counter",
                              "PPP", "PF_Panel", "profile_Panel", "Left_Indicator", "Right_Indicator", "fillM1",
                              "fillM2", "fillM3", "UnlockLevel0", "UnlockLevel1", "UnlockLevelM21", "UnlockLevelM31",
                              "main", "Level1", "VehicleNo", "nothing"};
// These references are malformed, out of range or point at something that may not be there, and
// should end in an error answer and not a crash.
const char* const kOddRefs[] = {"", "@", "#", "[", "X[", ".", "a.b.c", "@/0", "GamePlayeBusss[-1]",
                                "GamePlayeBusss[99999999999]", "@Canvas//", "Body.velocity", "Garage._index",
                                "\"@Main Camera\"", "#Player/0/0/0/0", "Body[0].mass[0]"};

// Builds one line per call from the world as it is at that moment. All choices come from a single
// generator, so adding, removing or reordering a draw changes every line after it for the same
// seed. The world is held by reference and must be alive whenever line() runs.
class LineMaker {
 public:
  LineMaker(engine::World& w, uint64_t seed) : w_(w), rng_(seed) {}

  std::string line() {
    // Out of 20 lines, on average one is raw bytes, one is blank or a comment, two are damaged
    // commands and sixteen are commands as built.
    switch (pick(20)) {
      case 0: return randomBytes();
      case 1: return pick(2) ? std::string(pick(4), ' ') : "# " + randomBytes();
      case 2:
      case 3: return brokenUp(command());
      default: return command();
    }
  }

 private:
  // Gives 0 to n - 1. For n = 0 the subtraction would wrap round to the largest size_t, so 0 is
  // returned without a draw; a caller must still not index an empty container with it.
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  template <class T, size_t N>
  const T& any(const T (&a)[N]) { return a[pick(N)]; }

  // Null when the scene has no objects; name() turns that into "Nobody".
  Object* anyObject() {
    auto all = w_.objects();
    return all.empty() ? nullptr : all[pick(all.size())];
  }
  // Without a match this falls back to any object, so the result need not have the component C and
  // may be null.
  template <class C>
  Object* anyWith() {
    auto all = w_.findAll<C>();
    return all.empty() ? anyObject() : &all[pick(all.size())]->object();
  }
  // A class the scene holds, each class as likely as another (a scene holds
  // far more meshes than anything that plays), one with operations if asked.
  const engine::ClassInfo* anyClass(bool withOps) {
    // Classes are told apart by the address of their ClassInfo, and each is listed once however
    // many objects carry it.
    std::vector<const engine::ClassInfo*> classes;
    w_.forEachObject([&](Object& o) {
      for (auto& c : o.components()) {
        const engine::ClassInfo* info = &c->classInfo();
        if ((!withOps || !info->ops.empty()) && std::find(classes.begin(), classes.end(), info) == classes.end())
          classes.push_back(info);
      }
    });
    return classes.empty() ? nullptr : classes[pick(classes.size())];
  }
  // A button, most often one a player could press now.
  Object* anyButton() {
    auto all = w_.findAll<engine::Button>();
    std::vector<Object*> live;
    for (auto* b : all)
      if (b->interactable && b->object().activeInHierarchy()) live.push_back(&b->object());
    // Three times in four a pressable button is chosen if there is one; otherwise the draw covers
    // all buttons, disabled and hidden ones included.
    if (!live.empty() && pick(4)) return live[pick(live.size())];
    return all.empty() ? anyObject() : &all[pick(all.size())]->object();
  }

  // Puts a backslash before quotes and backslashes, so a"b becomes "a\"b" and stays one argument.
  std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
  }
  // Quotes are added just where a blank, tab or quote would break the argument: Main Camera is
  // quoted, Player is not.
  std::string name(const Object* o) {
    std::string n = o ? o->name() : "Nobody";
    return n.find_first_of(" \t\"") == std::string::npos ? n : quoted(n);
  }
  // Each further step has a chance of one in four, so most references get none and a few get a
  // chain such as /2/0.
  std::string steps() {
    const char* ks[] = {"0", "1", "2", "5", "-1", "99", "2147483648", "x"};
    std::string s;
    while (pick(4) == 0) s += std::string("/") + any(ks);
    return s;
  }
  std::string index() {
    // 0 is listed twice to make a valid index more likely, and the empty entry gives "[]".
    const char* is[] = {"0", "0", "1", "2", "3", "-1", "999", "x", "2147483648", ""};
    return std::string("[") + any(is) + "]";
  }

  // Three in ten go by object name, one by tag, three by a class in the scene, one by any
  // registered class, whether the scene holds it or not, and two by the odd list.
  std::string ref() {
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: return "@" + name(anyObject()) + steps();
      case 3: {
        Object* o = anyObject();
        return "#" + (o ? o->tag() : std::string("Untagged")) + steps();
      }
      case 4:
      case 5:
      case 6: return member(pick(2)) + steps();
      case 7: {
        auto& all = engine::Registry::instance().all();
        return all[pick(all.size())]->name + (pick(3) ? "" : index());
      }
      default: return any(kOddRefs);
    }
  }

  // Class, Class[k], Class.member, Class.member[i] of something in the scene.
  std::string member(bool fields, std::string* type = nullptr, engine::ArgKind* arg = nullptr) {
    const engine::ClassInfo* c = anyClass(!fields);
    if (!c) return "Nothing.x";
    const engine::ClassInfo& info = *c;
    std::string s = info.name + (pick(4) == 0 ? index() : "");
    // One time in six the field is left out and the bare class name is returned. The out
    // parameters are written just when a member is appended, so otherwise they keep what the
    // caller put in.
    if (fields && !info.fields.empty() && pick(6)) {
      const auto& f = info.fields[pick(info.fields.size())];
      s += "." + f->name() + (f->isArray() && pick(2) ? index() : "");
      if (type) *type = f->type();
    } else if (!fields && !info.ops.empty()) {
      const engine::OpInfo& op = info.ops[pick(info.ops.size())];
      s += "." + op.name;
      if (arg) *arg = op.arg;
    }
    return s;
  }

  // One value in four ignores the type, to test mismatches. A type other than int, float or bool,
  // or an empty one left by member(), gets a quoted string, at times 5000 characters long.
  std::string value(const std::string& type) {
    if (pick(4) == 0) return pick(2) ? randomWord() : any(kInts);
    if (type == "int") return any(kInts);
    if (type == "float") return any(kFloats);
    if (type == "bool") return any(kBools);
    return pick(2) ? quoted(randomWord()) : quoted(std::string(pick(2) ? 3 : 5000, 'a'));
  }

  std::string randomWord() {
    std::string s;
    size_t n = pick(12);
    // Codes 33 to 126 are the printable ASCII characters without the space, so the word stays
    // whole but can hold quotes, backslashes or a '#'.
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(33 + pick(94));
    return s;
  }

  std::string randomBytes() {
    std::string s;
    size_t n = pick(200);
    for (size_t i = 0; i < n; ++i) {
      char c = static_cast<char>(pick(256));
      // A newline would split the text in two when the lines are replayed through a stream, and
      // the count of answers would no longer fit. Other control bytes are kept.
      s += c == '\n' ? ' ' : c;
    }
    return s;
  }

  // A command as a tester would write it, with arguments from the scene.
  std::string command() {
    static const std::vector<std::string> names = game::Console::commands();
    // Every command, and more often those that move the game on.
    const size_t r = pick(100);
    // r below 25 gives click, 25 to 34 frames or wait, 35 to 46 call and 47 to 54 set. The other
    // 45 in 100 draw evenly from the console's own list, so a command added there is picked up
    // here too.
    const std::string cmd = r < 25   ? "click"
                            : r < 35 ? (pick(2) ? "frames" : "wait")
                            : r < 47 ? "call"
                            : r < 55 ? "set"
                                     : names[pick(names.size())];
    std::string type;
    // Five out of six loads are swapped for the cheap "scene" command, and one in four of the rest
    // names a scene that should not exist.
    if (cmd == "load") {
      // Loads cost the most time: few of them.
      if (pick(6)) return "scene";
      return "load " + (pick(4) ? w_.buildList().name(int(pick(size_t(w_.buildList().count())))) : "Nowhere");
    }
    if (cmd == "frames") {
      const char* ns[] = {"0", "1", "2", "3", "5", "10", "20", "-1", "x", "1.5", "99999999999999999999", "nan", ""};
      return "frames " + std::string(any(ns));
    }
    if (cmd == "wait") {
      const char* ss[] = {"0", "0.01", "0.1", "0.2", "0.5", "-1", "nan", "inf", "1e300", "1e-300", "x", "-0"};
      return "wait " + std::string(any(ss));
    }
    if (cmd == "call") {
      // Stays None if member() finds no operation, and the call is then sent without an argument.
      engine::ArgKind kind = engine::ArgKind::None;
      std::string target = member(false, nullptr, &kind);
      if (pick(5) == 0) kind = engine::ArgKind(pick(3));  // the argument another operation takes
      if (kind == engine::ArgKind::Int) return "call " + target + " " + any(kInts);
      if (kind == engine::ArgKind::String) return "call " + target + " " + value("string");
      return "call " + target;
    }
    if (cmd == "get") return "get " + member(true);
    if (cmd == "set") {
      std::string target = member(true, &type);
      return "set " + target + " " + value(type);
    }
    if (cmd == "static") {
      const char* statics[] = {"Garage._index", "LevelSelectionBusSimu.LevelNo", "LevelSelectionBSM2.LevelNo",
                               "LevelSelectionBusSimu_M3.LevelNo", "Garage.LevelNo", "Body.mass"};
      return "static " + std::string(any(statics)) + (pick(2) ? " " + std::string(any(kInts)) : "");
    }
    if (cmd == "pref") return "pref " + std::string(any(kPrefs));
    if (cmd == "setpref") {
      const char* types[] = {"int", "float", "string", "bool"};
      std::string t = any(types);
      return "setpref " + t + " " + any(kPrefs) + " " + value(t);
    }
    if (cmd == "enabled") return "enabled " + ref() + " " + any(kKinds);
    if (cmd == "animbool") {
      // The object may lack an Animator or be null, hence the checks before its parameters are
      // read. An empty name becomes "x" so that the argument is not simply missing.
      Object* o = anyWith<engine::Animator>();
      auto* a = o ? o->get<engine::Animator>() : nullptr;
      std::string p = a && a->parameters.length() > 0 && pick(2) ? a->parameters[int(pick(size_t(a->parameters.length())))]
                                                                   : randomWord();
      return "animbool @" + name(o) + " " + (p.empty() ? "x" : p);
    }
    if (cmd == "click") return "click " + (pick(6) ? "@" + name(anyButton()) : ref());
    if (cmd == "slider") return "slider " + (pick(2) ? "@" + name(anyWith<engine::Slider>()) : ref()) + " " + any(kFloats);
    if (cmd == "type") return "type " + (pick(2) ? "@" + name(anyWith<engine::InputField>()) : ref()) + " " + value("string");
    if (cmd == "touch" || cmd == "leave") {
      auto collider = [&] { return pick(4) ? "@" + name(anyWith<engine::BoxCollider>()) : ref(); };
      return cmd + " " + (pick(2) ? "#Player" : collider()) + " " + collider();
    }
    // Quitting ends the session and forces a new launch, so nine in ten are replaced.
    if (cmd == "quit") return pick(10) ? "scene" : "quit";
    // The rest name one object, or nothing.
    const char* single[] = {"active", "drag", "kinematic", "velocity", "vehicle", "position", "rotation", "text",
                            "fill", "interactable", "audio", "rect"};
    for (const char* s : single)
      if (cmd == s) return cmd + " " + ref();
    // Commands that reach this point go out bare, and one in eight gets an argument it may not
    // expect.
    return cmd + (pick(8) == 0 ? " " + ref() : "");
  }

  // The same line with a word dropped, doubled or added, a quote left open,
  // tabs and a carriage return.
  std::string brokenUp(std::string line) {
    // Words are split at blanks without regard to quotes, so a quoted name with a space can be
    // torn apart. Cases 0 to 3 join them again with single spaces; 4 and 5 keep the line and
    // change just its ends. Dropping the sole word leaves an empty line, which silent() then
    // expects to go unanswered.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    switch (pick(6)) {
      case 0: if (!words.empty()) words.erase(words.begin() + long(pick(words.size()))); break;
      case 1: if (!words.empty()) words.push_back(words[pick(words.size())]); break;
      case 2: words.push_back(pick(2) ? randomWord() : any(kFloats)); break;
      case 3: words.push_back("\"open"); break;
      case 4: return "\t" + line + "\r";
      case 5: return "  " + line + "  \\";
    }
    std::string out;
    for (auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
  }

  engine::World& w_;
  std::mt19937_64 rng_;
};

// Must agree with the console on what needs no answer: blanks, tabs and carriage returns alone, or
// a '#' as the first other character. A difference between the two is reported as a wrong answer.
bool silent(const std::string& line) {
  size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

// What an answer must look like: one line, ok or error.
std::string badAnswer(const std::string& line, const std::optional<std::string>& answer) {
  // An empty result means the answer is fine; other text says what is wrong with it.
  if (silent(line)) return answer ? "a blank line or a comment answered " + fuzz::printable(*answer) : "";
  if (!answer) return "no answer";
  const std::string& a = *answer;
  if (a.find_first_of("\n\r") != std::string::npos) return "more than one line: " + fuzz::printable(a);
  // "okay" fails, since "ok" must stand alone or be followed by a space. "error " is six
  // characters long, so a longer answer is needed to carry a message.
  bool ok = a == "ok" || a.rfind("ok ", 0) == 0 || (a.rfind("error ", 0) == 0 && a.size() > 6);
  return ok ? "" : "not ok or error: " + fuzz::printable(a);
}

class ConsoleFuzz : public ::testing::TestWithParam<std::string> {};

TEST_P(ConsoleFuzz, EveryLineAnswersOneOkOrErrorLine) {
  const std::string scene = GetParam();
  const uint64_t seed = fuzz::seed();
  fuzz::watch();
  const int lines = fuzz::cases(800);
  // recent holds escaped text for the report and raw the exact bytes for the replay. Both keep at
  // most 40 entries and start afresh with each session.
  std::deque<std::string> recent, raw;  // shown in a report; as generated
  // Locals are destroyed in reverse order, so the maker and the console go before the world they
  // were built on.
  std::unique_ptr<engine::World> w;
  std::unique_ptr<game::Console> console;
  std::unique_ptr<LineMaker> maker;
  int sessions = 0, errors = 0;
  for (int k = 0; k < lines; ++k) {
    // True on the first pass and again after a quit. The console is released before its world, for
    // the same reason as above.
    if (!console || console->finished()) {
      console.reset();
      w.reset();
      fuzz::current("launching " + scene);
      std::string error;
      w = game::launch({.memoryStore = true, .scene = scene}, error);
      ASSERT_TRUE(w) << error;
      console = std::make_unique<game::Console>(*w);
      // The scene's hash gives each scene its own lines, and the session number in the upper 32
      // bits keeps a new session from repeating the one before. The same seed builds the same
      // generators again.
      maker = std::make_unique<LineMaker>(*w, seed ^ fuzz::hash(scene) ^ (uint64_t(++sessions) << 32));
      recent.clear();
      raw.clear();
      recent.push_back("(a new session at " + scene + ")");
    }
    const std::string line = maker->line();
    recent.push_back(fuzz::printable(line));
    raw.push_back(line);
    if (recent.size() > 40) recent.pop_front();
    if (raw.size() > 40) raw.pop_front();
    std::string what = "console at " + scene + ", line " + std::to_string(k) + " of BUSGAME_FUZZ_SEED=" +
                       std::to_string(seed) + "; the session's last lines, the last one running:\n";
    for (auto& r : recent) what += "  > " + r + "\n";
    // Set before the line runs, so that a crash or hang inside execute() can still be reported
    // with the line that caused it.
    fuzz::current(what);
    const std::optional<std::string> answer = console->execute(line);
    fuzz::idle();
    if (fuzz::echo()) std::cout << "> " << fuzz::printable(line) << "\n" << fuzz::printable(answer.value_or("")) << "\n";
    std::string wrong = badAnswer(line, answer);
    ASSERT_EQ(wrong, "") << what;
    // An error is a valid answer here; it is counted for the summary and does not fail the test.
    if (answer && answer->rfind("error", 0) == 0) ++errors;
  }
  // The same lines through the reading loop: one answer a line there too.
  std::string batch;
  size_t answerable = 0;
  for (auto& r : raw) {
    batch += r + "\n";
    answerable += silent(r) ? 0 : 1;
  }
  // Skipped if the last line ended the session. The second console works on the same world,
  // already changed by these lines, so answers may differ from the first time; just their form and
  // number are checked.
  if (!console->finished()) {
    game::Console again(*w);
    std::istringstream in(batch);
    std::ostringstream out;
    fuzz::current("console at " + scene + ", the session's last lines again, read by Console::run:\n" +
                  fuzz::printable(batch, 8000));
    again.run(in, out, false);
    fuzz::idle();
    std::istringstream answers(out.str());
    size_t n = 0;
    // The "x" stands for any line that needs an answer, so an empty output line fails here too.
    for (std::string a; std::getline(answers, a); ++n)
      ASSERT_EQ(badAnswer("x", a), "") << fuzz::printable(batch, 8000);
    // If a replayed line ended this console, the rest of the batch was not read and the numbers
    // need not match.
    if (!again.finished()) {
      EXPECT_EQ(n, answerable) << fuzz::printable(batch, 8000) << "\nanswered:\n" << out.str();
    }
  }
  std::cout << "[ fuzz     ] console at " << scene << ": " << lines << " lines in " << sessions << " sessions, "
            << errors << " errors answered\n";
}

// The scene name becomes the end of the test name, where GoogleTest expects letters and digits, so
// a scene whose name holds other characters would need converting first.
INSTANTIATE_TEST_SUITE_P(Scenes, ConsoleFuzz, ::testing::Values("Main", "Mode1", "Mode2", "Mode3"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
