#pragma once
// The automation console: one command a line, one answer a line ("ok",
// "ok VALUE" or "error MESSAGE"), for testers and scripted checks. It drives
// a headless world between frames; nothing runs between two commands.
#include <iosfwd>
#include <optional>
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

  Reply dispatch(const std::vector<std::string>& words);
  Reply runFrames(long long frames);
  Reply load(const std::string& name);
  Reply call(const std::string& target, const std::string* arg);
  Reply getField(const std::string& target);
  Reply setField(const std::string& target, const std::string& value);
  Reply staticField(const std::string& target, const std::string* value);
  Reply pref(const std::string& key);
  Reply setPref(const std::string& type, const std::string& key, const std::string& value);
  Reply enabled(engine::Object& o, const std::string& kind);
  Reply audio(engine::Object& o);
  Reply objectCommand(const std::string& cmd, engine::Object& o, const std::vector<std::string>& words);
  // Runs `fn` and turns a runtime error it logged into an error answer.
  template <class F> Reply reportingErrors(F&& fn);

  engine::World& world_;
  bool finished_ = false;
  bool live_ = false;
  long long deferredFrames_ = 0;
};

}  // namespace game
