#pragma once
// An animator: bool parameters that drive simple poses authored in content.
// While `param` is true the object eases towards `onPosition`/`onRotation`
// (local), otherwise back to the pose it had when it woke (a door swings open
// while "open" is true). `walkParam` makes the object bob while true (walking
// people). Parameters stay readable and writable while the animator is
// disabled or its object inactive; only the poses stop.
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Animator : public Behaviour {
 public:
  Array<std::string> parameters;  // declared bools, false at the start
  Array<std::string> startTrue;   // declared bools that start true: a pose that plays as soon as the animator runs
  std::string param;              // the bool that drives the pose
  Vec3 onPosition{};
  Vec3 onRotation{};
  bool movePosition = false;
  float speed = 2.0f;             // fraction of the pose per second
  std::string walkParam;          // bobbing while true

  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  bool hasParameter(const std::string& name) const { return bools_.count(name) > 0; }
  const std::map<std::string, bool>& bools() const { return bools_; }
  // 0 at the rest pose, 1 at the "on" pose.
  float blend() const { return blend_; }

  void awake() override;
  void update() override;

  static void bind(ClassBuilder<Animator>& b);

 private:
  std::map<std::string, bool> bools_;
  Vec3 restPosition_{};
  Quat restRotation_{};
  float blend_ = 0.0f;
  float walkPhase_ = 0.0f;
  bool rested_ = false;
};

}  // namespace engine
