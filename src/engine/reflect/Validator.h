#pragma once
// Collects what a scene falls short of, against what its classes declare.
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/Need.h"

namespace engine {

class Object;
class Component;
struct ClassInfo;

class Validator {
 public:
  std::string file;
  ContentCounts contentCounts;
  std::function<bool(const std::string&)> sceneExists;

  // Checks every declared need of every field of `c`, then its class checks.
  void check(const Component& c);
  // For class checks: records a shortfall of the current component.
  void fail(const std::string& field, const std::string& expected);

  const std::vector<std::string>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }
  std::string report() const;

  // Helpers for class checks.
  static bool hasKind(const Object& o, const std::string& kind);

 private:
  const Component* current_ = nullptr;
  std::vector<std::string> errors_;
};

}  // namespace engine
