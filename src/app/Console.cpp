/*
 * Runs a text command language against a World: each line is split into words, looked up in one
 * command table and answered with a single line that starts with ok or error. A read loop feeds
 * lines from a stream to execute, which dispatches to a handler; handlers for one object first
 * have its reference resolved to an Object. References and fields go through the engine's class
 * registry, so a command can reach whatever is registered there. The handlers share the world, a
 * finished flag that ends the loop, and a count of deferred frames for when another loop drives
 * the world. The store is committed when the read loop ends, not after each command.
 */
#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>

#include "app/Launch.h"
#include "components/RouteGuide.h"
#include "components/RunRecord.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Numbers.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/RouteRecovery.h"
#include "sim/vehicle/VehicleController.h"
#include "state/SoundManager.h"

namespace game {

using engine::Component;
using engine::Object;
using engine::World;
namespace codec = engine::codec;

// ------------------------------------------------------------------ words

bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  // Words part at spaces and tabs outside quotes. Quotes may start or end inside a word, so a"b
  // c"d is the one word ab cd. On an unclosed quote the words found before it stay in the list,
  // but the caller must not use them.
  words.clear();
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // Inside quotes a backslash escapes only a quote or another backslash; before anything else
      // it is kept as an ordinary character, and outside quotes it is never special.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      // The word was moved from or is already empty; clearing it gives the next word a known
      // start.
      word.clear();
      inWord = false;
    } else if (c == '"') {
      quoted = true;
      // Set at the quote itself and not at the first character after it, so "" counts as an empty
      // word. That is how an empty string is passed as a value.
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    error = "unclosed quote";
    return false;
  }
  // The last word has no blank after it to end it, so it is added here.
  if (inWord) words.push_back(std::move(word));
  return true;
}

// ------------------------------------------------------------------ helpers

namespace {

// One answer is one line: a line break inside a message shows as \n.
std::string oneLine(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// The whole text must be the number: trailing characters, an empty text, a leading plus or a value
// too big for 64 bits all fail. A leading minus is accepted.
bool parseInt64(std::string_view t, long long& v) {
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Infinities and NaN are refused here whatever the engine's parser accepts, so callers can compare
// and divide the result.
bool parseDouble(std::string_view t, double& v) { return engine::parseDouble(t, v) && std::isfinite(v); }

bool parseIndex(std::string_view t, int& v) {
  if (t.empty()) return false;
  // Digits only, checked first because from_chars would accept a minus sign. An index from here is
  // therefore never negative, which keeps -1 free to mean "not given" and lets callers check only
  // the upper bound.
  for (char c : t)
    if (c < '0' || c > '9') return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Class[k].member[i] — the part of a reference before any "/k" steps.
struct Target {
  // For Bus[1].stops[2] the parts are cls Bus, instance 1, member stops, index 2 and hasIndex
  // true.
  std::string cls;
  int instance = -1;  // -1: the first active one, else the first
  // Empty when the reference names only the class; whether that is allowed is up to each command.
  std::string member;
  // Meaningful only when hasIndex is true.
  int index = -1;
  bool hasIndex = false;
};

// These four characters give a reference its structure, so no class or member name can hold them.
bool isNameChar(char c) { return c != '.' && c != '[' && c != ']' && c != '/'; }

// Parses `text` from `pos`; stops at the first '/' (left in `pos`).
bool parseTarget(std::string_view text, size_t& pos, Target& t, std::string& error) {
  // Reads "[digits]" with pos at the opening bracket and leaves pos just after the closing one. On
  // failure pos does not move.
  auto bracket = [&](int& out) -> bool {
    size_t close = text.find(']', pos);
    if (close == std::string_view::npos || !parseIndex(text.substr(pos + 1, close - pos - 1), out)) return false;
    pos = close + 1;
    return true;
  };
  size_t start = pos;
  while (pos < text.size() && isNameChar(text[pos])) ++pos;
  // For Bus[1].stops[2]/0 the class ends at the first bracket, and pos ends at the slash, where
  // parseSteps takes over.
  t.cls = std::string(text.substr(start, pos - start));
  bool okSyntax = !t.cls.empty();
  if (okSyntax && pos < text.size() && text[pos] == '[') okSyntax = bracket(t.instance);
  if (okSyntax && pos < text.size() && text[pos] == '.') {
    start = ++pos;
    while (pos < text.size() && isNameChar(text[pos])) ++pos;
    t.member = std::string(text.substr(start, pos - start));
    okSyntax = !t.member.empty();
    if (okSyntax && pos < text.size() && text[pos] == '[') {
      okSyntax = bracket(t.index);
      t.hasIndex = okSyntax;
    }
  }
  // After the parts only a slash or the end may follow, so Bus[1]x is refused here instead of
  // having its tail ignored.
  if (okSyntax && pos < text.size() && text[pos] != '/') okSyntax = false;
  if (!okSyntax) error = "bad reference '" + std::string(text) + "'";
  return okSyntax;
}

// Trailing "/k" steps of a #Tag or @Name reference (names may hold '/').
std::vector<int> takeTrailingSteps(std::string& name) {
  // Works from the right and stops at the first part that is not a plain number: Door/3/1 gives
  // the name Door and steps 3, 1, while A/B/2 gives the name A/B and step 2. A slash at the very
  // start is never taken, so a name is not emptied by its steps.
  std::vector<int> steps;
  for (;;) {
    auto slash = name.rfind('/');
    int k = 0;
    if (slash == std::string::npos || slash == 0 || !parseIndex(std::string_view(name).substr(slash + 1), k)) break;
    // Steps are found last to first, so each goes in front to keep them in the order written.
    steps.insert(steps.begin(), k);
    name.resize(slash);
  }
  return steps;
}

// Reads "/k" steps from left to right, from the slash where parseTarget stopped. An empty step, as
// in Bus//1 or Bus/, fails because parseIndex refuses empty text.
bool parseSteps(std::string_view text, size_t pos, std::vector<int>& steps, std::string& error) {
  while (pos < text.size()) {
    if (text[pos] != '/') break;
    size_t next = text.find('/', pos + 1);
    if (next == std::string_view::npos) next = text.size();
    int k = 0;
    if (!parseIndex(text.substr(pos + 1, next - pos - 1), k)) {
      error = "bad reference '" + std::string(text) + "'";
      return false;
    }
    steps.push_back(k);
    pos = next;
  }
  return true;
}

// Writes the reference back as it was typed, without child steps, so that error messages show the
// part at fault.
std::string describe(const Target& t) {
  std::string s = t.cls;
  if (t.instance >= 0) s += "[" + std::to_string(t.instance) + "]";
  if (!t.member.empty()) s += "." + t.member;
  if (t.hasIndex) s += "[" + std::to_string(t.index) + "]";
  return s;
}

// Matches the exact class name, not base classes, and does not look at whether objects are active.
// The order of this list is what the k in Class[k] counts, so a number holds only as long as the
// scene's objects stay the same.
std::vector<Component*> instancesOf(const World& w, const std::string& cls) {
  std::vector<Component*> out;
  w.forEachObject([&](Object& o) {
    for (auto& c : o.components())
      if (c->classInfo().name == cls) out.push_back(c.get());
  });
  return out;
}

// The component a Target's class part names.
Component* findInstance(const World& w, const Target& t, std::string& error) {
  // Asked first so that a misspelt class gets a different answer from a real class with no
  // instance in the scene.
  if (!engine::Registry::instance().find(t.cls)) {
    error = "no class named '" + t.cls + "'";
    return nullptr;
  }
  auto all = instancesOf(w, t.cls);
  if (all.empty()) {
    error = "no " + t.cls + " in the scene";
    return nullptr;
  }
  if (t.instance >= 0) {
    // The instance is not negative here, so only the upper end needs a check; with 3 instances the
    // last valid number is 2.
    if (t.instance >= static_cast<int>(all.size())) {
      error = t.cls + "[" + std::to_string(t.instance) + "]: there " +
              (all.size() == 1 ? "is 1 instance" : "are " + std::to_string(all.size()) + " instances");
      return nullptr;
    }
    return all[static_cast<size_t>(t.instance)];
  }
  // With no number given, an active instance is preferred, since a scene may hold several of which
  // only one is in use.
  for (Component* c : all)
    if (c->object().activeInHierarchy()) return c;
  // None is active, so the first is used; the list is known not to be empty here.
  return all.front();
}

const engine::FieldInfo* findField(const Component& c, const Target& t, std::string& error) {
  const engine::FieldInfo* f = c.classInfo().field(t.member);
  if (!f) error = t.cls + " has no field '" + t.member + "'";
  return f;
}

// Call only when an index was given. The array's length is read from the instance itself, as it
// may differ between instances.
bool checkIndex(const engine::FieldInfo& f, const Component& c, const Target& t, std::string& error) {
  if (!f.isArray()) {
    error = describe(t) + ": " + t.cls + "." + t.member + " is not an array";
    return false;
  }
  int n = f.length(c);
  if (t.index >= n) {
    error = describe(t) + ": index out of range (length " + std::to_string(n) + ")";
    return false;
  }
  return true;
}

// #Tag or @Name, with its trailing "/k" steps taken into `steps`.
Object* findNamed(World& w, std::string_view ref, std::vector<int>& steps, std::string& error) {
  // The caller has seen the # or @, so the reference has at least one character to drop.
  std::string name(ref.substr(1));
  steps = takeTrailingSteps(name);
  // Catches a bare # or @.
  if (name.empty()) {
    error = "bad reference '" + std::string(ref) + "'";
    return nullptr;
  }
  Object* o = nullptr;
  if (ref[0] == '#') {
    o = w.findActiveWithTag(name);
    if (!o) error = "no active object tagged '" + name + "'";
  } else {
    o = w.findByName(name);
    if (!o) error = "no object named '" + name + "'";
  }
  return o;
}

// The object of Class or Class[k], or the one its field holds.
Object* objectOfTarget(const World& w, const Target& t, std::string& error) {
  // Bus gives the object that carries the component, Bus.target the object its field refers to,
  // and Bus.stops[2] the object in that element. Each null result leaves a reason in error.
  Component* c = findInstance(w, t, error);
  if (!c) return nullptr;
  if (t.member.empty()) return &c->object();
  const engine::FieldInfo* f = findField(*c, t, error);
  if (!f) return nullptr;
  if (t.hasIndex) {
    if (!checkIndex(*f, *c, t, error)) return nullptr;
    Object* o = f->elementObject(*c, t.index);
    if (!o) {
      // Either not an array of objects, or that element is empty.
      Target whole = t;
      // Without the index the message speaks of the whole field, because there the fault lies in
      // the field's type and not in one element.
      whole.hasIndex = false;
      bool refs = f->type().find("object") != std::string::npos || f->type().find("component") != std::string::npos;
      error = refs ? describe(t) + " is null" : describe(whole) + " does not hold objects";
    }
    return o;
  }
  // A whole array names no single object, so the answer shows how to pick an element.
  if (f->isArray()) {
    error = describe(t) + " is an array; name an element as " + describe(t) + "[i]";
    return nullptr;
  }
  if (!f->isReference()) {
    error = describe(t) + " is not an object reference";
    return nullptr;
  }
  Object* o = f->objectOf(*c);
  if (!o) error = describe(t) + " is null";
  return o;
}

// Child k of child j of ... of `o`.
Object* followSteps(Object& o, const std::vector<int>& steps, std::string& error) {
  // With no steps the object itself is the result. An error names the object where the walk
  // stopped, not the one it began at, so the wrong step can be found in a long path.
  Object* at = &o;
  for (int k : steps) {
    Object* child = at->childOrNull(k);
    if (!child) {
      error = "object '" + at->name() + "' has no child " + std::to_string(k) + " (it has " +
              std::to_string(at->childCount()) + ")";
      return nullptr;
    }
    at = child;
  }
  return at;
}

// The argument operation `name` takes, from the word given for it (null: none).
bool operationArg(const engine::OpInfo& op, const std::string& name, const std::string* word, engine::OpArg& a,
                  std::string& error) {
  switch (op.arg) {
    case engine::ArgKind::None:
      // The error text is set only when a word was given; with none, the argument keeps the
      // caller's default and the call goes ahead.
      if (word) error = name + " takes no argument";
      return !word;
    case engine::ArgKind::Int: {
      if (!word) {
        error = name + " takes an integer argument";
        return false;
      }
      long long v = 0;
      // Read as 64 bits and then held to the 32-bit range, so 2147483648 is refused and not
      // wrapped to a negative number.
      if (!parseInt64(*word, v) || v < INT32_MIN || v > INT32_MAX) {
        error = name + " takes an integer, got '" + *word + "'";
        return false;
      }
      a.kind = engine::ArgKind::Int;
      a.i = static_cast<int32_t>(v);
      return true;
    }
    case engine::ArgKind::String:
      if (!word) {
        error = name + " takes a string argument";
        return false;
      }
      a.kind = engine::ArgKind::String;
      a.s = *word;
      return true;
  }
  return true;
}

// The debug log's newest runtime error among `lines` after `from`, without its "error: ".
std::string lastErrorSince(const engine::DebugLog& log, size_t from) {
  // Searches backwards so that the newest error wins. If the log has become shorter than `from` in
  // the meantime, the loop does not run and the result is empty, which callers must handle.
  const auto& all = log.all();
  for (size_t i = all.size(); i > from; --i) {
    const std::string& line = all[i - 1];
    if (line.rfind("error: ", 0) == 0) return line.substr(7);
  }
  return {};
}

}  // namespace

// ------------------------------------------------------------------ console

Console::Console(World& world) : world_(world) {}

// ------------------------------------------------------------------ the table

// Every command: its name, how it is written, how many words follow the
// name (least, most), what runs it and what it answers. Adding a command is
// one entry here and its row in docs/console.md's table, which a test holds
// against this one. A wrong number of words answers "usage: " and the usage;
// a command on one object resolves its reference, the first word, before
// anything else.
const Console::Command Console::kCommands[] = {
    {"scene", "scene", 0, 0, &Console::scene, "the active scene's name and build index"},
    {"load", "load NAME", 1, 1, &Console::load, "loads a scene and runs frames until its behaviours have started"},
    {"frames", "frames N", 1, 1, &Console::frames, "runs N frames"},
    {"wait", "wait SECONDS", 1, 1, &Console::wait, "runs frames for that much frame time"},
    {"call", "call Class.Operation [ARG]", 1, 2, &Console::call, "calls a registered operation, as a control would"},
    {"get", "get Class.field", 1, 1, &Console::get, "a field's value, an object's name or an array's length"},
    {"set", "set Class.field VALUE", 2, 2, &Console::set, "sets an integer, float, boolean or string field"},
    {"static", "static Class.field [VALUE]", 1, 2, &Console::staticField, "a process-wide field, after writing VALUE"},
    {"pref", "pref KEY", 1, 1, &Console::pref, "a stored key's type and value, or none"},
    {"setpref", "setpref int|float|string KEY VALUE", 3, 3, &Console::setPref, "writes a stored key"},
    {"timescale", "timescale", 0, 0, &Console::timeScale, "the global time scale"},
    {"active", "active REF", 1, 1, &Console::onObject<&Console::active>, "the object's own active flag"},
    {"enabled", "enabled REF KIND", 2, 2, &Console::onObject<&Console::enabled>,
     "whether its component of that kind or class is enabled"},
    {"animbool", "animbool REF PARAM", 2, 2, &Console::onObject<&Console::animBool>,
     "a bool parameter of its animator"},
    {"drag", "drag REF", 1, 1, &Console::onObject<&Console::drag>, "its body's linear drag"},
    {"kinematic", "kinematic REF", 1, 1, &Console::onObject<&Console::kinematic>, "its body's kinematic flag"},
    {"velocity", "velocity REF", 1, 1, &Console::onObject<&Console::velocity>, "its body's velocity"},
    {"vehicle", "vehicle REF", 1, 1, &Console::onObject<&Console::vehicle>,
     "its vehicle controller's engine volume and indicators"},
    {"controls", "controls", 0, 0, &Console::controls, "the driving controls' scheme"},
    {"guide", "guide", 0, 0, &Console::guide, "the driving display's next target, its distance, the way and the speed"},
    {"recover", "recover", 0, 0, &Console::recover, "presses the recover control: the bus back on its route, or why not"},
    {"position", "position REF", 1, 1, &Console::onObject<&Console::position>, "its world position"},
    {"rotation", "rotation REF", 1, 1, &Console::onObject<&Console::rotation>, "its Euler angles in degrees"},
    {"text", "text REF", 1, 1, &Console::onObject<&Console::text>, "its text label's or input field's text"},
    {"fill", "fill REF", 1, 1, &Console::onObject<&Console::fill>, "its image's fill amount"},
    {"interactable", "interactable REF", 1, 1, &Console::onObject<&Console::interactable>, "its button's flag"},
    {"click", "click REF", 1, 1, &Console::onObject<&Console::click>, "presses and releases its button as a player would"},
    {"slider", "slider REF VALUE", 2, 2, &Console::onObject<&Console::slider>, "moves its slider"},
    {"type", "type REF TEXT", 2, 2, &Console::onObject<&Console::type>, "types into its input field"},
    {"touch", "touch REF VOLUME", 2, 2, &Console::touch, "starts a contact with a trigger, without a frame"},
    {"rect", "rect REF", 1, 1, &Console::onObject<&Console::rect>, "its on-screen rectangle"},
    {"leave", "leave REF VOLUME", 2, 2, &Console::leave, "ends a contact that touch started"},
    {"audio", "audio REF", 1, 1, &Console::onObject<&Console::audio>, "its audio source's clip, state and volume"},
    {"music", "music", 0, 0, &Console::music, "the sound manager's music source, as audio"},
    {"listener", "listener", 0, 0, &Console::listener, "the global listener volume"},
    {"rating", "rating", 0, 0, &Console::rating, "the bus's run: its hits, time, the level's par and its stars"},
    {"ads", "ads", 0, 0, &Console::ads, "the advertising calls made since the last ads"},
    {"log", "log", 0, 0, &Console::log, "the debug log lines written since the last log"},
    {"url", "url", 0, 0, &Console::url, "the last web address the game opened"},
    {"quit", "quit", 0, 0, &Console::quit, "ends the console; the store is committed"},
};

// Names must match exactly, including case. The pointer is into the static table, so it stays
// valid.
const Console::Command* Console::find(std::string_view name) {
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<std::string> Console::commands() {
  std::vector<std::string> out;
  for (const Command& c : kCommands) out.emplace_back(c.name);
  return out;
}

// Built from the same table that dispatch uses, so the help cannot list a command that does not
// run.
std::vector<Console::CommandHelp> Console::commandHelp() {
  std::vector<CommandHelp> out;
  for (const Command& c : kCommands) out.push_back({c.name, c.usage, c.help});
  return out;
}

// Needs at least one word. execute ensures this by dropping blank lines first, since any other
// line that splits has one.
Console::Reply Console::dispatch(const std::vector<std::string>& words) {
  const Command* c = find(words[0]);
  if (!c) return bad("unknown command '" + words[0] + "'");
  // The handlers see only the words after the command name. This is a view into the caller's
  // words, not a copy, so it must not be kept after the command returns.
  const Args args = Args(words).subspan(1);
  // The only check on the number of words: handlers read args[0], args[1] and so on relying on the
  // table's limits, so a wrong limit there means a read past the end.
  if (args.size() < c->minArgs || args.size() > c->maxArgs) return bad("usage: " + std::string(c->usage));
  return (this->*c->run)(args);
}

// Turns a handler that takes an object into one the table can hold, by resolving the first word.
// The reference stays in args, so such a handler finds its own first argument at args[1].
template <Console::ObjectHandler F>
Console::Reply Console::onObject(Args args) {
  std::string error;
  Object* o = resolve(args[0], error);
  if (!o) return bad(error);
  return (this->*F)(*o, args);
}

// Returns null with a reason in error. Tags and names may contain slashes, so findNamed takes
// their steps from the end; a class reference cannot, so it is parsed from the left.
Object* Console::resolve(std::string_view ref, std::string& error) const {
  if (ref.empty()) {
    error = "empty reference";
    return nullptr;
  }
  std::vector<int> steps;
  Object* o = nullptr;
  if (ref[0] == '#' || ref[0] == '@') {
    o = findNamed(world_, ref, steps, error);
  } else {
    Target t;
    size_t pos = 0;
    if (!parseTarget(ref, pos, t, error) || !parseSteps(ref, pos, steps, error)) return nullptr;
    o = objectOfTarget(world_, t, error);
  }
  return o ? followSteps(*o, steps, error) : nullptr;
}

// Gives no answer for a blank line or comment, and otherwise exactly one line. Bad syntax, refused
// commands and standard exceptions all become an error answer, so one failing command does not end
// the session.
std::optional<std::string> Console::execute(std::string_view line) {
  // Blank lines and comments answer nothing. A line may come with its line
  // break (the phone page's command() takes any string): " \n" is blank too.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  size_t first = line.find_first_not_of(" \t\r");
  // A # begins a comment only as the first character of a line; later words may start with it, as
  // tag references do.
  if (first == std::string_view::npos || line[first] == '#') return std::nullopt;

  std::vector<std::string> words;
  std::string error;
  Reply r;
  if (!splitWords(line, words, error)) {
    r = bad(error);
  } else {
    try {
      r = dispatch(words);
    } catch (const std::exception& e) {
      r = bad(e.what());
    }
  }
  // When the game itself quits, the command that made it answers ok.
  if (world_.app().quitRequested()) {
    // Replaces whatever the handler answered, even a failure, and stops the read loop before its
    // next read.
    finished_ = true;
    r = good();
  }
  // With no text the answer is the bare word ok. A failure with no text still gets a word after
  // error.
  if (r.ok) return r.text.empty() ? std::string("ok") : "ok " + oneLine(r.text);
  return "error " + oneLine(r.text.empty() ? std::string("failed") : r.text);
}

namespace {

// End means that not one byte was left. Text that the stream ends without a newline is still a
// Line, so the last command of a file needs no line break.
enum class Read { Line, TooLong, End };

// The next line of `in` without its newline, at most `limit` bytes of it:
// input that never ends a line (a stream of zeros) must not take all memory.
// TooLong comes as soon as a line passes the limit; skipLine drops the rest.
Read readLine(std::istream& in, std::string& line, size_t limit) {
  line.clear();
  // Reads the buffer directly, byte by byte, so the stream does not note the end by itself; the
  // end-of-file state has to be set by hand.
  std::streambuf* buf = in.rdbuf();
  for (bool any = false;;) {
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any ? Read::Line : Read::End;
    }
    any = true;
    if (c == '\n') return Read::Line;
    // Tested after the newline, so a line of exactly `limit` bytes still passes. The byte that
    // goes over has been read and is dropped; it is not a newline, so skipLine begins inside the
    // same line.
    if (line.size() == limit) return Read::TooLong;
    line += static_cast<char>(c);
  }
}

// Reads up to and including the next newline, or to the end of the stream, storing nothing.
void skipLine(std::istream& in) {
  std::streambuf* buf = in.rdbuf();
  for (int c; (c = buf->sbumpc()) != '\n';)
    if (c == std::char_traits<char>::eof()) return in.setstate(std::ios::eofbit);
}

}  // namespace

// Returns 0, or 1 when it stopped at an error or the store could not be saved. Without
// stopAtError, failed commands do not affect the result.
int Console::run(std::istream& in, std::ostream& out, bool stopAtError) {
  int status = 0;
  // The game may have quit before the first command, and then no input is read at all.
  if (world_.app().quitRequested()) finished_ = true;
  std::string line;
  // The finished flag is tested before the read, so after a quit the loop does not wait for
  // another line.
  for (Read r; !finished_ && (r = readLine(in, line, kMaxLine)) != Read::End;) {
    std::optional<std::string> answer;
    if (r == Read::TooLong) answer = "error the line is longer than " + std::to_string(kMaxLine) + " bytes";
    else answer = execute(line);
    if (!answer) continue;
    // Flushed after each answer, so a program that waits for it before sending its next command
    // does not hang.
    out << *answer << '\n' << std::flush;
    if (stopAtError && !finished_ && answer->rfind("error", 0) == 0) {
      status = 1;
      break;
    }
    // Skipped only after the answer is out: a line that never ends would otherwise hold the answer
    // back forever.
    if (r == Read::TooLong) skipLine(in);
  }
  // Reached on every way out of the loop, also after stopping at an error, so changes made by
  // earlier commands are still saved.
  if (!world_.store().commit()) {
    std::cerr << "busgame: the store could not be saved to " << world_.store().path() << "\n";
    if (status == 0) status = 1;
  }
  return status;
}

// For actions that return no result of their own: runs fn and answers an error if the world's log
// counted a new one meanwhile.
template <class F>
Console::Reply Console::reportingErrors(F&& fn) {
  size_t before = world_.log().all().size();
  size_t errors = world_.log().errorCount();
  fn();
  if (world_.log().errorCount() > errors) {
    std::string e = lastErrorSince(world_.log(), before);
    // The world's last error stands in when no matching line is found in the log.
    return bad(e.empty() ? world_.lastError() : e);
  }
  return good();
}

// When live, the frames are only added to a count and the answer is good before any has run;
// otherwise they all run here before the return.
Console::Reply Console::runFrames(long long frames) {
  if (live_) {
    // The live loop runs them; the caller waits for them before answering.
    deferredFrames_ += frames;
    return good();
  }
  for (long long i = 0; i < frames; ++i) {
    world_.frame();
    // Stops early when the game quits, so a large count does not keep running a finished game.
    if (world_.app().quitRequested()) break;
  }
  return good();
}

// ------------------------------------------------------------------ commands

Console::Reply Console::scene(Args) {
  return good(world_.activeSceneName() + " " + std::to_string(world_.activeSceneIndex()));
}

Console::Reply Console::load(Args args) {
  const std::string& name = args[0];
  // Checked before anything is changed, so a wrong name leaves the current scene in place.
  if (!world_.buildList().contains(name)) return bad("no scene named '" + name + "' in the build list");
  // Marks the end of the log, so a refusal of the same scene from an earlier load is not taken for
  // this one.
  size_t before = world_.log().all().size();
  world_.loadScene(name);
  bool loaded = runUntilLoaded(world_, name);
  // A quit while loading is not a failed load.
  if (world_.app().quitRequested()) return good();
  // A refused scene says why in the log.
  const std::string refused = "error: scene '" + name + "' refused: ";
  const auto& all = world_.log().all();
  // Searched before the loaded flag is tested, so the answer gives the logged reason and not just
  // that the scene did not load.
  for (size_t i = before; i < all.size(); ++i)
    if (all[i].rfind(refused, 0) == 0) return bad("scene '" + name + "' refused: " + all[i].substr(refused.size()));
  if (!loaded) return bad("scene '" + name + "' did not load");
  return good();
}

Console::Reply Console::frames(Args args) {
  long long frames = 0;
  // Zero is allowed and runs nothing.
  if (!parseInt64(args[0], frames) || frames < 0) return bad("frames takes a whole number of frames, got '" + args[0] + "'");
  return runFrames(frames);
}

Console::Reply Console::wait(Args args) {
  double s = 0;
  if (!parseDouble(args[0], s) || s < 0) return bad("wait takes a number of seconds, got '" + args[0] + "'");
  // Rounds to the nearest whole frame: with a frame time of 0.02 s, 1 second is 50 frames, and
  // 0.005 seconds is 0.25 of a frame, so none runs.
  double frames = std::round(s / world_.fixedFrameTime());
  // Must come before the conversion below, as a double too large for the integer type has no
  // defined result there. It also catches an infinite quotient.
  if (frames > 1e12) return bad("wait " + args[0] + " is too long");
  return runFrames(static_cast<long long>(frames));
}

Console::Reply Console::call(Args args) {
  const std::string& target = args[0];
  // Null means no argument was written, which differs from an empty string given as "".
  const std::string* arg = args.size() == 2 ? &args[1] : nullptr;
  Target t;
  size_t pos = 0;
  std::string error;
  if (!parseTarget(target, pos, t, error)) return bad(error);
  // Parsing stops at a slash, so text left over means child steps, and those have no meaning for
  // an operation.
  if (pos != target.size() || t.member.empty() || t.hasIndex) return bad("call names Class.Operation, got '" + target + "'");
  Component* c = findInstance(world_, t, error);
  if (!c) return bad(error);
  const engine::OpInfo* op = c->classInfo().op(t.member);
  if (!op) return bad(t.cls + " has no operation '" + t.member + "'");
  engine::OpArg a;
  if (!operationArg(*op, t.member, arg, a, error)) return bad(error);
  // The operation runs through the world, which tells whether it failed and keeps the message.
  if (!world_.callOperation(*c, t.member, a)) return bad(world_.lastError());
  return good();
}

Console::Reply Console::get(Args args) {
  const std::string& target = args[0];
  Target t;
  size_t pos = 0;
  std::string error;
  if (!parseTarget(target, pos, t, error)) return bad(error);
  // Unlike set and call, an index is allowed here.
  if (pos != target.size() || t.member.empty()) return bad("get names Class.field or Class.field[i], got '" + target + "'");
  Component* c = findInstance(world_, t, error);
  if (!c) return bad(error);
  const engine::FieldInfo* f = findField(*c, t, error);
  if (!f) return bad(error);
  // Without an index the field formats itself, which for an array gives its length.
  if (!t.hasIndex) return good(f->format(*c));
  if (!checkIndex(*f, *c, t, error)) return bad(error);
  return good(f->formatElement(*c, t.index));
}

Console::Reply Console::set(Args args) {
  const std::string& target = args[0];
  const std::string& value = args[1];
  Target t;
  size_t pos = 0;
  std::string error;
  if (!parseTarget(target, pos, t, error)) return bad(error);
  if (pos != target.size() || t.member.empty() || t.hasIndex) return bad("set names Class.field, got '" + target + "'");
  Component* c = findInstance(world_, t, error);
  if (!c) return bad(error);
  const engine::FieldInfo* f = findField(*c, t, error);
  if (!f) return bad(error);
  const std::string& type = f->type();
  // Only these four types can be written from one word; references and arrays are turned away with
  // their type named.
  if (type != "int" && type != "float" && type != "bool" && type != "string")
    return bad(describe(t) + " is of type " + type + ", which set cannot write");
  // Parsing also does the writing, straight into the component. On failure the message adds the
  // field's allowed range when it has one.
  if (!f->parse(*c, value)) {
    std::string what = type == "float" ? "finite float" : type;
    if (!f->rangeText().empty()) what += " " + f->rangeText();
    return bad("'" + value + "' is not a " + what + " for " + describe(t));
  }
  return good();
}

Console::Reply Console::staticField(Args args) {
  const std::string& target = args[0];
  const std::string* value = args.size() == 2 ? &args[1] : nullptr;
  Target t;
  size_t pos = 0;
  std::string error;
  if (!parseTarget(target, pos, t, error)) return bad(error);
  // A static field belongs to the class, so an instance number is refused too.
  if (pos != target.size() || t.member.empty() || t.hasIndex || t.instance >= 0)
    return bad("static names Class.field, got '" + target + "'");
  // Looked up in the registry and not in the scene, so it works when no instance exists.
  const engine::ClassInfo* info = engine::Registry::instance().find(t.cls);
  if (!info) return bad("no class named '" + t.cls + "'");
  const engine::StaticField* s = info->staticField(t.member);
  if (!s) return bad(t.cls + " has no static field '" + t.member + "'");
  // The write comes before the answer is built, so the reply shows the value now held.
  if (value) {
    long long v = 0;
    if (!parseInt64(*value, v) || v < INT32_MIN || v > INT32_MAX) return bad("'" + *value + "' is not an integer");
    *s->value = static_cast<int32_t>(v);
  }
  return good(codec::format(*s->value));
}

Console::Reply Console::pref(Args args) {
  const std::string& key = args[0];
  engine::Store& st = world_.store();
  if (!st.hasKey(key)) return good("none");
  // The store answers a default for a key of another type: two different
  // defaults agree only when the key holds that type.
  if (st.getInt(key, 0) == st.getInt(key, 1)) return good("int " + codec::format(st.getInt(key)));
  // Asks with two different defaults, as for int above: a key of another type would answer 0 and
  // then 1.
  float f0 = st.getFloat(key, 0.0f), f1 = st.getFloat(key, 1.0f);
  // Compares the bytes and not the numbers, because a stored NaN is not equal to itself and would
  // be taken for a missing float.
  if (std::memcmp(&f0, &f1, sizeof f0) == 0) return good("float " + codec::format(f0));
  if (st.getString(key, "a") == st.getString(key, "b")) return good("string " + codec::format(st.getString(key)));
  return good("none");
}

Console::Reply Console::setPref(Args args) {
  const std::string& type = args[0];
  const std::string& key = args[1];
  const std::string& value = args[2];
  engine::Store& st = world_.store();
  if (type == "int") {
    int32_t v = 0;
    if (!codec::parse(v, value)) return bad("'" + value + "' is not an int");
    st.setInt(key, v);
  } else if (type == "float") {
    float v = 0;
    // Tested apart from the parse, so that infinities and NaN are not stored.
    if (!codec::parse(v, value) || !std::isfinite(v)) return bad("'" + value + "' is not a float");
    st.setFloat(key, v);
  } else if (type == "string") {
    st.setString(key, value);
  } else {
    return bad("setpref takes int, float or string, got '" + type + "'");
  }
  return good();
}

Console::Reply Console::timeScale(Args) { return good(codec::format(world_.requestedTimeScale())); }

Console::Reply Console::active(Object& o, Args) { return good(codec::format(o.activeSelf())); }

Console::Reply Console::enabled(Object& o, Args args) {
  // The kind is matched with isA, so it may be a general kind as well as a class name.
  const std::string& kind = args[1];
  // The first component of that kind or class: for "collider" the first box collider.
  for (auto& c : o.components())
    if (c->classInfo().isA(kind)) return good(codec::format(c->enabled()));
  // From here on the command fails; the registry only decides whether the word is unknown or the
  // object simply lacks such a component.
  bool known = engine::Registry::instance().find(kind) != nullptr;
  if (!known)
    for (auto& info : engine::Registry::instance().all())
      if (info->kind == kind) known = true;
  if (!known) return bad("no component kind or class named '" + kind + "'");
  return bad("object '" + o.name() + "' has no " + kind);
}

Console::Reply Console::animBool(Object& o, Args args) {
  auto* an = o.get<engine::Animator>();
  if (!an) return missing(o, "animator");
  const std::string& p = args[1];
  // A parameter counts if the animator already has it or lists it as declared. Without this check
  // a misspelt name could not be told from one that is false.
  bool declared = an->hasParameter(p);
  for (auto& d : an->parameters)
    if (d == p) declared = true;
  if (!declared) return bad("the animator of '" + o.name() + "' has no parameter '" + p + "'");
  return good(codec::format(an->getBool(p)));
}

Console::Reply Console::drag(Object& o, Args) {
  auto* b = o.get<engine::Body>();
  return b ? good(codec::format(b->drag)) : missing(o, "body");
}

Console::Reply Console::kinematic(Object& o, Args) {
  auto* b = o.get<engine::Body>();
  return b ? good(codec::format(b->kinematic)) : missing(o, "body");
}

Console::Reply Console::velocity(Object& o, Args) {
  auto* b = o.get<engine::Body>();
  return b ? good(codec::format(b->velocity)) : missing(o, "body");
}

Console::Reply Console::vehicle(Object& o, Args) {
  auto* v = o.get<engine::VehicleController>();
  if (!v) return missing(o, "vehicle controller");
  return good("maxvolume=" + codec::format(v->maxEngineVolume) + " indicators=" + engine::indicatorName(v->indicators()));
}

Console::Reply Console::controls(Args) {
  return good(std::string("scheme=") + engine::DrivingControls::schemeName(engine::DrivingControls::scheme()));
}

Console::Reply Console::guide(Args) {
  // The first guide that is both active and enabled is read; others are ignored.
  const RouteGuide* shown = nullptr;
  for (const RouteGuide* g : world_.findAll<RouteGuide>())
    if (g->isActiveAndEnabled()) {
      shown = g;
      break;
    }
  if (!shown) return bad("no route guide showing");
  const RouteGuide::Reading& r = shown->reading();
  // Distance and speed are rounded to whole numbers, halves away from zero, so 12.5 shows as 13.
  return good(std::string("target=") + RouteGuide::targetName(r.target) +
              " distance=" + std::to_string(std::lround(r.distance)) + " turn=" + RouteGuide::turnName(r.turn) +
              " speed=" + std::to_string(std::lround(r.speedKmh)));
}

// The recover control pressed: the answer is whether the recovery began.
Console::Reply Console::recover(Args) {
  for (engine::RouteRecovery* r : world_.findAll<engine::RouteRecovery>())
    if (r->isActiveAndEnabled()) {
      // An empty string means the recovery began; otherwise it is the reason for the refusal. Only
      // the first active control is asked.
      const std::string why = r->request();
      return why.empty() ? good() : bad("recovery refused: " + why);
    }
  return bad("no recover control showing");
}

Console::Reply Console::position(Object& o, Args) { return good(codec::format(o.position())); }

Console::Reply Console::rotation(Object& o, Args) { return good(codec::format(o.eulerAngles())); }

Console::Reply Console::text(Object& o, Args) {
  // A label is looked for first, so an object with both components answers with the label's text.
  if (auto* t = o.get<engine::Text>()) return good(codec::format(t->text));
  if (auto* f = o.get<engine::InputField>()) return good(codec::format(f->text));
  return missing(o, "text label or input field");
}

Console::Reply Console::fill(Object& o, Args) {
  auto* i = o.get<engine::Image>();
  return i ? good(codec::format(i->fillAmount())) : missing(o, "image");
}

Console::Reply Console::interactable(Object& o, Args) {
  // The first component found, in this order, gives the answer.
  if (auto* b = o.get<engine::Button>()) return good(codec::format(b->interactable));
  if (auto* s = o.get<engine::Slider>()) return good(codec::format(s->interactable));
  if (auto* f = o.get<engine::InputField>()) return good(codec::format(f->interactable));
  return missing(o, "button");
}

Console::Reply Console::click(Object& o, Args) {
  // The reason why the press was refused, or empty when it went through.
  std::string why = engine::ui::click(world_, o);
  return why.empty() ? good() : bad(why);
}

Console::Reply Console::slider(Object& o, Args args) {
  auto* s = o.get<engine::Slider>();
  if (!s) return missing(o, "slider");
  float v = 0;
  if (!codec::parse(v, args[1]) || !std::isfinite(v)) return bad("'" + args[1] + "' is not a number");
  // Moving the slider can run game code, so an error logged by it becomes the answer.
  return reportingErrors([&] { s->move(v); });
}

Console::Reply Console::type(Object& o, Args args) {
  engine::InputField* f = nullptr;
  // Climbs from the object through its parents to the nearest input field, so a reference to a
  // label inside the field works too.
  for (Object* p = &o; p && !f; p = p->parent()) f = p->get<engine::InputField>();
  if (!f) return bad("neither '" + o.name() + "' nor its parents have an input field");
  const std::string text = args[1];
  return reportingErrors([&] { f->type(text); });
}

Console::Reply Console::touch(Args args) { return contact(args, true); }

Console::Reply Console::rect(Object& o, Args) {
  auto* r = o.get<engine::UiRect>();
  if (!r) return missing(o, "user-interface rectangle");
  engine::Rect box = r->rect();
  // Converts the four values in place when the application supplies a conversion; without one the
  // layout's own units are answered.
  if (world_.app().layoutToScreen) world_.app().layoutToScreen(box.x, box.y, box.w, box.h);
  return good(codec::format(box.x) + " " + codec::format(box.y) + " " + codec::format(box.w) + " " +
              codec::format(box.h));
}

Console::Reply Console::leave(Args args) { return contact(args, false); }

Console::Reply Console::audio(Object& o, Args) { return audioOf(o); }

Console::Reply Console::music(Args) {
  SoundManager* m = SoundManager::Instance;
  if (!m) return bad("no sound manager");
  return audioOf(m->object());
}

Console::Reply Console::listener(Args) { return good(codec::format(world_.listenerVolume())); }

// The run of the bus driven now (the first active one): stars and par are 0
// until the level is completed and the run rated.
Console::Reply Console::rating(Args) {
  for (game::RunRecord* r : world_.findAll<game::RunRecord>())
    if (r->object().activeInHierarchy())
      return good("hits=" + std::to_string(r->hits) + " time=" + codec::format(r->seconds) +
                  " par=" + codec::format(r->par) + " stars=" + std::to_string(r->stars));
  return bad("no run under way");
}

Console::Reply Console::ads(Args) {
  std::string out;
  // Taking the calls also empties the list, so the next ads shows only newer ones. They are joined
  // with commas, and with none the answer is a bare ok.
  for (auto& c : world_.ads().takeCalls()) out += (out.empty() ? "" : ",") + c;
  return good(out);
}

Console::Reply Console::log(Args) {
  std::string out;
  // A flag and not a test for empty output, because the first log line may itself be empty and
  // still needs a separator after it.
  bool firstLine = true;
  for (auto& l : world_.log().take()) {
    if (!firstLine) out += " | ";
    out += l;
    firstLine = false;
  }
  return good(out);
}

Console::Reply Console::url(Args) {
  return good(world_.app().openedAny() ? codec::format(world_.app().lastUrl()) : "none");
}

Console::Reply Console::quit(Args) {
  // Only sets the flag: the read loop sees it after sending this answer, stops and commits the
  // store.
  finished_ = true;
  return good();
}

// ------------------------------------------------------------------ shared by commands

// touch (start) or leave: REF and VOLUME resolved in that order.
Console::Reply Console::contact(Args args, bool start) {
  std::string error;
  Object* a = resolve(args[0], error);
  if (!a) return bad(error);
  Object* v = resolve(args[1], error);
  if (!v) return bad(error);
  // Both calls return an empty string on success and otherwise the reason, which becomes the
  // error.
  std::string why = start ? world_.physics().touch(world_, *a, *v) : world_.physics().leave(world_, *a, *v);
  return why.empty() ? good() : bad(why);
}

Console::Reply Console::audioOf(Object& o) {
  auto* a = o.get<engine::AudioSource>();
  if (!a) return bad("object '" + o.name() + "' has no audio source");
  // An empty clip name is shown as none, so that the clip= part always has a value.
  return good("clip=" + (a->clip.empty() ? std::string("none") : a->clip) + " playing=" + codec::format(a->isPlaying()) +
              " volume=" + codec::format(a->volume) + " enabled=" + codec::format(a->enabled()));
}

Console::Reply Console::missing(const Object& o, const char* what) {
  return bad("object '" + o.name() + "' has no " + what);
}

}  // namespace game
