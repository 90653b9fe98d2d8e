#include "engine/core/Behaviour.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

Behaviour::Behaviour() : token_(std::make_shared<InvokeToken>(InvokeToken{this, 0})) {}

Behaviour::~Behaviour() {
  token_->owner = nullptr;
  stopAllSequences();
}

void Behaviour::invoke(const std::string& op, double seconds) {
  World& w = world();
  if (!classInfo().op(op)) {
    w.log().error(className() + ".invoke: no operation named '" + op + "' to call on " +
                  (attached() ? object().path() : std::string("?")));
    return;
  }
  w.scheduler().invoke(token_, op, w.time() + seconds);
}

void Behaviour::invokeMember(const OpMember& member, double seconds, const char* file, int line) {
  if (const OpInfo* op = classInfo().op(member)) {
    invoke(op->name, seconds);
    return;
  }
  // The place of the call, from the source folder on.
  std::string at = file;
  for (const char* folder : {"/src/", "/tests/"})
    if (auto k = at.rfind(folder); k != std::string::npos) {
      at = at.substr(k + 1);
      break;
    }
  world().log().error(className() + ".invoke at " + at + ":" + std::to_string(line) +
                      ": the member it names is not an operation of " + className() + " (register it in " +
                      className() + "::bind) to call on " + (attached() ? object().path() : std::string("?")));
}

void Behaviour::cancelInvoke() { ++token_->epoch; }

bool Behaviour::startSequence(const char* name, Sequence sequence) {
  World& w = world();
  if (!object().activeInHierarchy() || object().destroyed()) {
    w.log().error(className() + " on '" + object().path() + "': cannot start sequence " + name +
                  " while the object is inactive");
    return false;
  }
  if (!sequence) return false;
  auto state = std::make_shared<SequenceState>();
  state->owner = this;
  state->name = name;
  Sequence::Handle h = sequence.release();
  h.promise().state = state;
  state->root = h;
  sequences_.push_back(state);
  w.resumeSequence(h, state);
  return true;
}

void Behaviour::stopAllSequences() {
  auto running = std::move(sequences_);
  sequences_.clear();
  for (auto& st : running) {
    st->cancelled = true;
    // A sequence that stops itself is destroyed by the runtime once it suspends.
    if (!st->running && st->root) {
      auto h = st->root;
      st->root = {};
      h.destroy();
    }
  }
}

int Behaviour::runningSequences() const { return static_cast<int>(sequences_.size()); }

}  // namespace engine
