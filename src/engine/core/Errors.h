#pragma once
// Errors raised inside game handlers. A ScriptError ends the handler it is
// raised in (operation, hook, delayed call or sequence); the runtime logs it
// with its context and the game goes on.
#include <stdexcept>
#include <string>

namespace engine {

class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::string message, std::string field = {}, int index = -1)
      : std::runtime_error(std::move(message)), field_(std::move(field)), index_(index) {}
  const std::string& field() const { return field_; }
  int index() const { return index_; }

 private:
  std::string field_;
  int index_;
};

// A scene whose content falls short of what its behaviours declare.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
