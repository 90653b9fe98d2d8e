#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ && object_->world() && awoken_ && object_->activeInHierarchy() && !object_->destroyed())
    object_->world()->onComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && object_ && object_->activeInHierarchy() && !object_->destroyed();
}

const ClassInfo& Component::classInfo() const {
  if (!info_) {
    info_ = Registry::instance().find(std::type_index(typeid(*this)));
    if (!info_) {
      static ClassInfo unregistered{.name = "Component"};
      info_ = &unregistered;
    }
  }
  return *info_;
}

const std::string& Component::className() const { return classInfo().name; }

}  // namespace engine
