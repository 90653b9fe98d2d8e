#pragma once
// Per-class registration: each class declares, in one static bind function
// next to it, its game name, its fields (with what content must supply) and
// its public operations. The same table serves the scene loader, on-screen
// controls, delayed calls by name, content validation and the console.
//
//   void GamePlayeBusss::bind(engine::ClassBuilder<GamePlayeBusss>& b) {
//     b.field("Panels", &GamePlayeBusss::Panels, engine::need().len(4))
//      .op("ReplayBS", &GamePlayeBusss::ReplayBS);
//   }
//   ENGINE_REGISTER(GamePlayeBusss)
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Need.h"

namespace engine {

class Validator;

enum class ArgKind { None, Int, String };

struct OpArg {
  ArgKind kind = ArgKind::None;
  int32_t i = 0;
  std::string s;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
  // The member function of an operation without argument, as a member of
  // the registered class: what BehaviourOf::invoke finds the name by.
  OpMember member;
};

class FieldInfo {
 public:
  FieldInfo(std::string name, std::string type, Need need)
      : name_(std::move(name)), type_(std::move(type)), need_(std::move(need)) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  const Need& need() const { return need_; }

  virtual void load(Component& c, const nlohmann::json& j, LoadContext& ctx) const = 0;
  virtual std::string format(const Component& c) const = 0;
  // Console `set`: integers, floats, booleans and strings. False if the text
  // does not fit the type or the type cannot be set.
  virtual bool parse(Component& c, std::string_view text) const = 0;
  // "from LOW to HIGH" for a number field with a range, else empty.
  virtual std::string rangeText() const = 0;
  virtual bool isArray() const = 0;
  virtual int length(const Component& c) const = 0;
  virtual std::string formatElement(const Component& c, int i) const = 0;
  // The object held by a reference field (or element), else null.
  virtual Object* objectOf(const Component& c) const = 0;
  virtual Object* elementObject(const Component& c, int i) const = 0;
  virtual bool isReference() const = 0;
  virtual std::string stringValue(const Component& c) const = 0;

 private:
  std::string name_, type_;
  Need need_;
};

template <class T, class V>
class TypedField final : public FieldInfo {
  static constexpr bool kIsNumber = std::is_same_v<V, float> || std::is_same_v<V, int32_t>;

 public:
  TypedField(std::string name, V T::*member, Need need)
      : FieldInfo(std::move(name), Codec<V>::typeName(), std::move(need)), member_(member) {}

  V& ref(Component& c) const { return static_cast<T&>(c).*member_; }
  const V& ref(const Component& c) const { return static_cast<const T&>(c).*member_; }

  void load(Component& c, const nlohmann::json& j, LoadContext& ctx) const override {
    Codec<V>::load(ref(c), j, ctx, name().c_str());
    if constexpr (kIsNumber)
      if (!need().allows(ref(c))) ctx.error(name(), "expected a number " + rangeText() + ", found " + format(c));
  }
  std::string format(const Component& c) const override { return Codec<V>::format(ref(c)); }
  bool parse(Component& c, std::string_view text) const override {
    if constexpr (kIsNumber) {
      // Numbers feed the physics and the game's arithmetic: never an
      // infinity or NaN, and inside the field's range when it has one.
      V v{};
      if (!Codec<V>::parse(v, text) || !std::isfinite(static_cast<double>(v)) || !need().allows(v)) return false;
      ref(c) = v;
      return true;
    } else {
      return Codec<V>::parse(ref(c), text);
    }
  }
  std::string rangeText() const override {
    if constexpr (kIsNumber)
      if (need().ranged) return "from " + codec::formatLimit(need().low) + " to " + codec::formatLimit(need().high);
    return {};
  }
  bool isArray() const override { return Codec<V>::kIsArray; }
  int length(const Component& c) const override { return Codec<V>::length(ref(c)); }
  std::string formatElement(const Component& c, int i) const override {
    return Codec<V>::formatElement(ref(c), i);
  }
  Object* objectOf(const Component& c) const override { return Codec<V>::objectOf(ref(c)); }
  Object* elementObject(const Component& c, int i) const override {
    return Codec<V>::elementObject(ref(c), i);
  }
  bool isReference() const override { return Codec<V>::kIsReference; }
  std::string stringValue(const Component& c) const override {
    return Codec<V>::stringValue(ref(c));
  }

 private:
  V T::*member_;
};

// A process-wide integer of a class (the selections).
struct StaticField {
  std::string name;
  int32_t* value;
};

struct ClassInfo {
  std::string name{};
  std::string kind{};  // short name of a built-in kind ("camera", "audio"...), else empty
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create{};
  std::vector<std::unique_ptr<FieldInfo>> fields{};
  std::vector<OpInfo> ops{};
  std::vector<StaticField> statics{};
  std::vector<std::function<void(const Component&, Validator&)>> checks{};
  // Which per-frame hooks the class has of its own: the loop skips the others.
  bool hasUpdate = true, hasFixedUpdate = true, hasLateUpdate = true;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  // The operation registered for this member function, else null.
  const OpInfo* op(const OpMember& member) const;
  const StaticField* staticField(std::string_view n) const;
  bool isA(std::string_view nameOrKind) const { return name == nameOrKind || (!kind.empty() && kind == nameOrKind); }
};

class Registry {
 public:
  static Registry& instance();
  ClassInfo& add(std::string name, std::type_index type);
  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index type) const;
  // By the compiler's name of the type (typeid(T).name()), for messages.
  const ClassInfo* findByMangled(std::string_view mangled) const;
  const std::vector<std::unique_ptr<ClassInfo>>& all() const { return classes_; }

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class V, class U>
  ClassBuilder& field(const char* name, V U::*member, Need need = {}) {
    static_assert(std::is_base_of_v<U, T>, "field of another class");
    info_.fields.push_back(std::make_unique<TypedField<T, V>>(name, static_cast<V T::*>(member), std::move(need)));
    return *this;
  }
  // A member registered under two names is refused here, at registration:
  // a delayed call that names it by member could not tell which is meant.
  template <class U>
  ClassBuilder& op(const char* name, void (U::*fn)()) {
    OpMember member = OpMember::of(static_cast<void (T::*)()>(fn));
    if (const OpInfo* same = info_.op(member))
      throw std::logic_error(info_.name + "::bind registers one member as two operations, '" + same->name +
                             "' and '" + name + "'");
    info_.ops.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); },
                         std::move(member)});
    return *this;
  }
  template <class U>
  ClassBuilder& op(const char* name, void (U::*fn)(int)) {
    info_.ops.push_back({name, ArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); }, {}});
    return *this;
  }
  template <class U>
  ClassBuilder& op(const char* name, void (U::*fn)(const std::string&)) {
    info_.ops.push_back({name, ArgKind::String, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.s); }, {}});
    return *this;
  }
  ClassBuilder& staticField(const char* name, int32_t* value) {
    info_.statics.push_back({name, value});
    return *this;
  }
  ClassBuilder& check(std::function<void(const T&, Validator&)> fn) {
    info_.checks.push_back([fn](const Component& c, Validator& v) { fn(static_cast<const T&>(c), v); });
    return *this;
  }
  ClassBuilder& kind(const char* k) { info_.kind = k; return *this; }

 private:
  ClassInfo& info_;
};

namespace detail {
// True when T (or a base between it and Behaviour) declares its own hook.
#define ENGINE_OWN_HOOK(hook)                                                              \
  template <class T>                                                                       \
  constexpr bool own_##hook() {                                                            \
    if constexpr (requires { &T::hook; })                                                  \
      return !std::is_same_v<decltype(&T::hook), void (Behaviour::*)()>;                   \
    else                                                                                   \
      return true;                                                                         \
  }
ENGINE_OWN_HOOK(update)
ENGINE_OWN_HOOK(fixedUpdate)
ENGINE_OWN_HOOK(lateUpdate)
#undef ENGINE_OWN_HOOK
}  // namespace detail

template <class T>
bool registerClass(const char* name) {
  ClassInfo& info = Registry::instance().add(name, typeid(T));
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    info.hasUpdate = detail::own_update<T>();
    info.hasFixedUpdate = detail::own_fixedUpdate<T>();
    info.hasLateUpdate = detail::own_lateUpdate<T>();
  }
  info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  ClassBuilder<T> b(info);
  T::bind(b);
  return true;
}

}  // namespace engine

#define ENGINE_REGISTER(T) \
  [[maybe_unused]] static const bool engine_registered_##T = ::engine::registerClass<T>(#T);

#define ENGINE_REGISTER_AS(T, NAME) \
  [[maybe_unused]] static const bool engine_registered_##T = ::engine::registerClass<T>(NAME);
