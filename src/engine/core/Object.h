#pragma once
// A scene object: name, tag, own active flag, transform with ordered
// children, and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;

class Object {
 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  // Own flag, and whether it and every ancestor are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating runs awake/onEnable on what becomes active, deactivating runs
  // onDisable and ends the sequences of what stops being active.
  void setActive(bool active);

  bool destroyed() const { return destroyed_; }
  bool persistent() const;

  // --- transform (world space unless "local") ---
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) { localPos_ = p; ++poseVersion_; transformChanged(); }
  Quat localRotation() const { return localRot_; }
  void setLocalRotation(Quat q) { localRot_ = q.normalized(); ++poseVersion_; transformChanged(); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; transformChanged(); }
  Vec3 lossyScale() const;
  // Turns the object about one of its own axes.
  void rotateLocal(Vec3 axis, float degrees);
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  // Bumped on every pose write, so physics can tell a teleport from its own moves.
  uint32_t poseVersion() const { return poseVersion_; }
  // Pose write that physics makes from its own simulation.
  void setPoseFromPhysics(Vec3 p, Quat q);

  Object* parent() const { return parent_; }
  Object* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child k; raises a ScriptError when there is no such child.
  Object& child(int k) const;
  Object* childOrNull(int k) const;
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object& addChild(std::unique_ptr<Object> child);
  // Path of names from the root, for messages.
  std::string path() const;

  // --- components ---
  template <class C> C* get() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<C*>(c.get())) return p;
    return nullptr;
  }
  template <class C> std::vector<C*> getAll() const {
    std::vector<C*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<C*>(c.get())) out.push_back(p);
    return out;
  }
  // The component, or a ScriptError naming the object and the kind.
  template <class C> C& need() const {
    if (C* c = get<C>()) return *c;
    throwMissing(typeid(C).name());
  }
  Component& addComponent(std::unique_ptr<Component> c);
  template <class C, class... A> C& add(A&&... args) {
    return static_cast<C&>(addComponent(std::make_unique<C>(std::forward<A>(args)...)));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  World* world() const { return world_; }

  // Handle slot, for ObjectRef.
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }

 private:
  friend class World;
  [[noreturn]] void throwMissing(const char* kind) const;
  Vec3 worldPositionNow() const;
  Quat worldRotationNow() const;
  void attach(World* w);
  void refreshHierarchyFlag(std::vector<Object*>& changed);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until attached to a world
  bool destroyed_ = false;
  bool persistent_ = false;

  Vec3 localPos_{};
  Quat localRot_{};
  Vec3 localScale_{1, 1, 1};
  uint32_t poseVersion_ = 0;
  // The world position and rotation as last worked out, and when: an object's
  // pose hangs on every one of its ancestors', so any transform written
  // anywhere makes every one of them stale. Between writes (the traffic
  // looking at what is around it, the cameras, the physics reading its
  // bodies) the same poses are asked for again and again.
  static void transformChanged() { ++transformEpoch_; }
  static inline uint64_t transformEpoch_ = 1;
  mutable uint64_t positionAt_ = 0, rotationAt_ = 0;
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};

  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;
  uint32_t slot_ = 0, gen_ = 0;
};

template <class C>
Ref<C>::Ref(C* c) : obj_(c ? &c->object() : nullptr), comp_(c) {}

}  // namespace engine
