#include "engine/core/Object.h"

#include <typeinfo>

#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Slot table behind ObjectRef: slot 0 is never used, so a zero handle is empty.
struct SlotTable {
  std::vector<Object*> objects{nullptr};
  std::vector<uint32_t> generations{0};
  std::vector<uint32_t> free;

  std::pair<uint32_t, uint32_t> acquire(Object* o) {
    uint32_t s;
    if (!free.empty()) {
      s = free.back();
      free.pop_back();
    } else {
      s = static_cast<uint32_t>(objects.size());
      objects.push_back(nullptr);
      generations.push_back(0);
    }
    objects[s] = o;
    return {s, ++generations[s]};
  }
  void release(uint32_t s) {
    objects[s] = nullptr;
    ++generations[s];
    free.push_back(s);
  }
};
SlotTable& slots() {
  static SlotTable t;
  return t;
}
}  // namespace

namespace detail {
Object* resolveSlot(uint32_t slot, uint32_t generation) {
  auto& t = slots();
  if (slot >= t.objects.size() || t.generations[slot] != generation) return nullptr;
  Object* o = t.objects[slot];
  // An object marked for removal already reads as gone to game code only
  // after the end of the frame, as references to it stay valid until then.
  return o;
}
}  // namespace detail

ObjectRef::ObjectRef(Object* o) {
  if (o) {
    slot_ = o->slot();
    gen_ = o->generation();
  }
}

Object& ObjectRef::checked() const {
  Object* o = get();
  if (!o) throw ScriptError("empty reference", field_ ? field_ : "", index_);
  return *o;
}

Object::Object(std::string name) : name_(std::move(name)) {
  auto [s, g] = slots().acquire(this);
  slot_ = s;
  gen_ = g;
}

Object::~Object() {
  children_.clear();
  components_.clear();
  slots().release(slot_);
}

bool Object::persistent() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// --- transform ---

namespace {

// The ancestors of an object, root first, for walking a pose down the tree
// once instead of asking each parent again at every level (asked for every
// car, wheel and lamp at every step, that was most of the headless game's
// time). The same sums in the same order as asking each parent: the pose
// comes out to the bit. Deeper trees than this fall back to asking.
constexpr int kMaxWalkedDepth = 32;

int chainOf(const Object* o, const Object* (&chain)[kMaxWalkedDepth]) {
  int n = 0;
  for (const Object* x = o; x; x = x->parent()) {
    if (n == kMaxWalkedDepth) return -1;
    chain[n++] = x;
  }
  return n;
}

}  // namespace

Vec3 Object::position() const {
  if (!parent_) return localPos_;
  if (positionAt_ == transformEpoch_) return worldPosition_;
  positionAt_ = transformEpoch_;
  worldPosition_ = worldPositionNow();
  return worldPosition_;
}

Vec3 Object::worldPositionNow() const {
  const Object* chain[kMaxWalkedDepth];
  const int n = chainOf(this, chain);
  if (n < 0) {
    Vec3 s = parent_->lossyScale();
    Vec3 scaled{localPos_.x * s.x, localPos_.y * s.y, localPos_.z * s.z};
    return parent_->position() + parent_->rotation() * scaled;
  }
  // Down from the root: each level's position, rotation and scale.
  const Object* root = chain[n - 1];
  Vec3 pos = root->localPos_;
  Quat rot = root->localRot_;
  Vec3 scale = root->localScale_;
  for (int i = n - 2; i >= 0; --i) {
    const Object* o = chain[i];
    Vec3 scaled{o->localPos_.x * scale.x, o->localPos_.y * scale.y, o->localPos_.z * scale.z};
    pos = pos + rot * scaled;
    if (i == 0) break;
    rot = (rot * o->localRot_).normalized();
    scale = {o->localScale_.x * scale.x, o->localScale_.y * scale.y, o->localScale_.z * scale.z};
  }
  return pos;
}

Vec3 Object::lossyScale() const {
  Vec3 s = localScale_;
  if (parent_) {
    Vec3 p = parent_->lossyScale();
    s = {s.x * p.x, s.y * p.y, s.z * p.z};
  }
  return s;
}

void Object::setPosition(Vec3 p) {
  if (!parent_) {
    localPos_ = p;
  } else {
    Vec3 d = parent_->rotation().conjugate() * (p - parent_->position());
    Vec3 s = parent_->lossyScale();
    auto safe = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    localPos_ = {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
  }
  ++poseVersion_;
  transformChanged();
}

Quat Object::rotation() const {
  if (!parent_) return localRot_;
  if (rotationAt_ == transformEpoch_) return worldRotation_;
  rotationAt_ = transformEpoch_;
  worldRotation_ = worldRotationNow();
  return worldRotation_;
}

Quat Object::worldRotationNow() const {
  const Object* chain[kMaxWalkedDepth];
  const int n = chainOf(this, chain);
  if (n < 0) return (parent_->rotation() * localRot_).normalized();
  Quat rot = chain[n - 1]->localRot_;
  for (int i = n - 2; i >= 0; --i) rot = (rot * chain[i]->localRot_).normalized();
  return rot;
}

void Object::setRotation(Quat q) {
  q = q.normalized();
  localRot_ = parent_ ? (parent_->rotation().conjugate() * q).normalized() : q;
  ++poseVersion_;
  transformChanged();
}

void Object::rotateLocal(Vec3 axis, float degrees) {
  setLocalRotation(localRot_ * Quat::angleAxis(degrees, axis));
}

void Object::setPoseFromPhysics(Vec3 p, Quat q) {
  // Physics only moves root bodies; keep the version so it is not taken for a teleport.
  uint32_t v = poseVersion_;
  setPosition(p);
  setRotation(q);
  poseVersion_ = v;
}

// --- hierarchy ---

Object& Object::child(int k) const {
  if (k < 0 || k >= childCount())
    throw ScriptError("object '" + name_ + "' has no child " + std::to_string(k) + " (it has " +
                          std::to_string(childCount()) + ")",
                      "child", k);
  return *children_[static_cast<size_t>(k)];
}

Object* Object::childOrNull(int k) const {
  return k >= 0 && k < childCount() ? children_[static_cast<size_t>(k)].get() : nullptr;
}

Object& Object::addChild(std::unique_ptr<Object> c) {
  c->parent_ = this;
  transformChanged();
  Object& ref = *c;
  children_.push_back(std::move(c));
  if (world_) {
    ref.attach(world_);
    world_->structureChanged();
    std::vector<Object*> changed;
    ref.refreshHierarchyFlag(changed);
    if (!changed.empty()) world_->onActivated(changed);
  }
  return ref;
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!world_) return;
  std::vector<Object*> changed;
  refreshHierarchyFlag(changed);
  if (changed.empty()) return;
  if (active) world_->onActivated(changed);
  else world_->onDeactivated(changed);
}

void Object::refreshHierarchyFlag(std::vector<Object*>& changed) {
  bool now = world_ && !destroyed_ && activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    changed.push_back(this);
  }
  for (auto& c : children_) c->refreshHierarchyFlag(changed);
}

void Object::attach(World* w) {
  world_ = w;
  for (auto& c : children_) c->attach(w);
}

// --- components ---

Component& Object::addComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (world_) world_->onComponentAdded(*this, ref);
  return ref;
}

void Object::throwMissing(const char* kind) const {
  std::string k = kind;
  if (const ClassInfo* info = Registry::instance().findByMangled(kind)) k = info->name;
  throw ScriptError("object '" + path() + "' carries no " + k);
}

}  // namespace engine
