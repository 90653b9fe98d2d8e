#pragma once
// The automation console: one command a line, one answer a line ("ok",
// "ok VALUE" or "error MESSAGE"), for testers and scripted checks. It drives
// a headless world between frames; nothing runs between two commands.
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
class Object;
class Component;
}  // namespace engine

namespace game {

// Splits a command line into words on spaces. A double-quoted part may hold
// spaces, with \" and \\ inside it; quoted parts join the text around them
// into one word. False, with `error` set, on an unclosed quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error);

class Console {
 public:
  explicit Console(engine::World& world);

  // The names of every command.
  static std::vector<std::string> commands();

  // Every command as docs/console.md documents it, in the table's order.
  struct CommandHelp {
    std::string_view name;
    std::string_view usage;  // "touch REF VOLUME"; "[ARG]" may be left out
    std::string_view help;   // what it does or answers, in a line
  };
  static std::vector<CommandHelp> commandHelp();

  // Runs one line. Blank lines and lines starting with '#' give nothing,
  // every other line its answer line.
  std::optional<std::string> execute(std::string_view line);

  // On a live game (the phone page) the frame loop belongs to the browser:
  // `frames` and `wait` then run no frames themselves but add them to
  // deferredFrames(), which the caller lets pass before it hands on the answer.
  void setLive(bool live) { live_ = live; }
  long long takeDeferredFrames() {
    long long n = deferredFrames_;
    deferredFrames_ = 0;
    return n;
  }

  // The session is over: `quit`, or the game itself quit.
  bool finished() const { return finished_; }

  // Reads commands until the end of input or the session is over, writing
  // one answer line each. With `stopAtError` (a script) the first error ends
  // the run with status 1. The store is committed at the end; returns the
  // exit status.
  int run(std::istream& in, std::ostream& out, bool stopAtError);
  // The longest line run reads (1 MiB); a longer one answers an error and
  // the console goes on with the next line.
  static constexpr size_t kMaxLine = 1 << 20;

  // The object a reference names (Class, Class[k], Class.field,
  // Class.field[i], #Tag, @Name, each with "/k" child steps), or null with
  // `error` set.
  engine::Object* resolve(std::string_view ref, std::string& error) const;

 private:
  struct Reply {
    bool ok = true;
    std::string text;
  };
  static Reply good(std::string v = {}) { return {true, std::move(v)}; }
  static Reply bad(std::string m) { return {false, std::move(m)}; }

  // The words after a command's name.
  using Args = std::span<const std::string>;
  using Handler = Reply (Console::*)(Args);
  using ObjectHandler = Reply (Console::*)(engine::Object&, Args);

  // One command: how it is written, how many words follow its name, what
  // runs it and what it answers. The table is in Console.cpp.
  struct Command {
    std::string_view name;
    std::string_view usage;
    size_t minArgs, maxArgs;
    Handler run;
    std::string_view help;
  };
  static const Command kCommands[];
  static const Command* find(std::string_view name);

  Reply dispatch(const std::vector<std::string>& words);
  // Resolves the first argument, a reference, and runs F on its object.
  template <ObjectHandler F> Reply onObject(Args args);

  // The commands, in the table's order.
  Reply scene(Args);
  Reply load(Args);
  Reply frames(Args);
  Reply wait(Args);
  Reply call(Args);
  Reply get(Args);
  Reply set(Args);
  Reply staticField(Args);
  Reply pref(Args);
  Reply setPref(Args);
  Reply timeScale(Args);
  Reply active(engine::Object& o, Args);
  Reply enabled(engine::Object& o, Args);
  Reply animBool(engine::Object& o, Args);
  Reply drag(engine::Object& o, Args);
  Reply kinematic(engine::Object& o, Args);
  Reply velocity(engine::Object& o, Args);
  Reply vehicle(engine::Object& o, Args);
  Reply controls(Args);
  Reply guide(Args);
  Reply recover(Args);
  Reply position(engine::Object& o, Args);
  Reply rotation(engine::Object& o, Args);
  Reply text(engine::Object& o, Args);
  Reply fill(engine::Object& o, Args);
  Reply interactable(engine::Object& o, Args);
  Reply click(engine::Object& o, Args);
  Reply slider(engine::Object& o, Args);
  Reply type(engine::Object& o, Args);
  Reply touch(Args);
  Reply rect(engine::Object& o, Args);
  Reply leave(Args);
  Reply audio(engine::Object& o, Args);
  Reply music(Args);
  Reply listener(Args);
  Reply rating(Args);
  Reply ads(Args);
  Reply log(Args);
  Reply url(Args);
  Reply quit(Args);

  Reply runFrames(long long frames);
  Reply contact(Args args, bool start);
  static Reply audioOf(engine::Object& o);
  static Reply missing(const engine::Object& o, const char* what);
  // Runs `fn` and turns a runtime error it logged into an error answer.
  template <class F> Reply reportingErrors(F&& fn);

  engine::World& world_;
  bool finished_ = false;
  bool live_ = false;
  long long deferredFrames_ = 0;
};

}  // namespace game
