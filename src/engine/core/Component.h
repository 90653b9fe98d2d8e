#pragma once
// The base of everything attached to a scene object. Built-in components
// (cameras, audio sources, colliders...) and the game's behaviours share the
// same lifecycle hooks and the same registration.
#include <string>

namespace engine {

class Object;
struct ClassInfo;

class Component {
 public:
  virtual ~Component() = default;

  Object& object() const { return *object_; }

  bool enabled() const { return enabled_; }
  // Enabling an awake component on an active object runs onEnable, disabling
  // runs onDisable.
  void setEnabled(bool enabled);
  // Enabled, awake and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The registered class of this component (its game name, fields, operations).
  const ClassInfo& classInfo() const;
  const std::string& className() const;

  virtual bool isBehaviour() const { return false; }

  // Lifecycle hooks shared by every component.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  mutable const ClassInfo* info_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;

 public:
  bool awoken() const { return awoken_; }
  bool attached() const { return object_ != nullptr; }
};

}  // namespace engine
