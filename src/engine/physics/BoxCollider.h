#pragma once
// A box collider: centre and size in its object's space, a trigger flag and
// `enabled`. An object may carry a solid collider and a trigger collider.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Body;

class BoxCollider : public Component {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};
  bool trigger = false;

  bool isTrigger() const { return trigger; }
  // The body of this collider's object, if any.
  Body* attachedBody() const;
  const std::string& tag() const;

  // Joins the world's physics while enabled and active, leaves it after.
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(ClassBuilder<BoxCollider>& b);
};

}  // namespace engine
