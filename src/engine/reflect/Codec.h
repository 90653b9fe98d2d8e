#pragma once
// How each kind of field value is read from content, printed for the
// console and set from console text. Values are JSON in content; the JSON
// library stays out of the game's headers.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationCurve;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// A template object from content that can be copied at run time.
struct Prefab {
  std::string name;
  std::shared_ptr<const nlohmann::json> definition;
  std::shared_ptr<const nlohmann::json> templates;  // the scene's, for nested uses
  explicit operator bool() const { return static_cast<bool>(definition); }
};

// Resolves references while a scene or a copy is being filled.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // An object by content id or unique name, with "/k" child steps. Null and
  // an error recorded when it names nothing.
  virtual Object* resolve(const std::string& ref, const char* field) = 0;
  virtual Prefab prefab(const std::string& name, const char* field) = 0;
  virtual void error(const std::string& field, const std::string& message) = 0;
};

namespace codec {
// The largest coordinate, size, angle or speed a vector in content may hold
// (metres, degrees or pixels): a hundred kilometres is far beyond any level,
// and keeps what the physics is given well inside a float's precision.
constexpr float kMaxVector = 100000.0f;

// A value as content errors show it: its JSON text, cut short when long.
std::string shown(const nlohmann::json& j);
// A limit as messages give it: whole numbers in full (1000000, not 1e+06).
std::string formatLimit(double v);

void load(int32_t& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(float& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(bool& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(std::string& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(Vec3& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(Color& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(ObjectRef& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(Prefab& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
void load(AnimationCurve& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
// Arrays: calls `each(i, element)` for every element of a JSON array.
size_t arrayLength(const nlohmann::json& j, LoadContext& ctx, const char* field);
const nlohmann::json& arrayElement(const nlohmann::json& j, size_t i);
Component* findComponent(Object* o, const std::type_info& type, bool (*match)(Component*));

std::string format(int32_t v);
std::string format(float v);
std::string format(bool v);
std::string format(const std::string& v);  // quoted and escaped
std::string format(Vec3 v);
std::string format(const Object* o);  // name or null
bool parse(int32_t& v, std::string_view t);
bool parse(float& v, std::string_view t);
bool parse(bool& v, std::string_view t);
bool parse(std::string& v, std::string_view t);
}  // namespace codec

// Scalars and other plain values.
template <class V>
struct Codec {
  static constexpr bool kIsArray = false;
  static constexpr bool kIsReference = false;
  static std::string typeName();
  static void load(V& v, const nlohmann::json& j, LoadContext& ctx, const char* f) { codec::load(v, j, ctx, f); }
  static std::string format(const V& v) {
    if constexpr (requires { codec::format(v); }) return codec::format(v);
    else {
      // Built by appending: GCC 12 at -O2 takes "<" + std::string&& for an
      // overlapping copy (-Wrestrict) where there is none.
      std::string out = "<";
      out += typeName();
      out += '>';
      return out;
    }
  }
  static bool parse(V& v, std::string_view t) {
    if constexpr (requires { codec::parse(v, t); }) return codec::parse(v, t);
    else return false;
  }
  static int length(const V&) { return 0; }
  static std::string formatElement(const V&, int) { return {}; }
  static Object* objectOf(const V&) { return nullptr; }
  static Object* elementObject(const V&, int) { return nullptr; }
  static std::string stringValue(const V& v) {
    if constexpr (std::is_same_v<V, std::string>) return v;
    else return {};
  }
};

template <> inline std::string Codec<int32_t>::typeName() { return "int"; }
template <> inline std::string Codec<float>::typeName() { return "float"; }
template <> inline std::string Codec<bool>::typeName() { return "bool"; }
template <> inline std::string Codec<std::string>::typeName() { return "string"; }
template <> inline std::string Codec<Vec3>::typeName() { return "vector"; }
template <> inline std::string Codec<Color>::typeName() { return "color"; }
template <> inline std::string Codec<Prefab>::typeName() { return "template"; }
template <> inline std::string Codec<AnimationCurve>::typeName() { return "curve"; }

template <>
struct Codec<ObjectRef> {
  static constexpr bool kIsArray = false;
  static constexpr bool kIsReference = true;
  static std::string typeName() { return "object"; }
  static void load(ObjectRef& v, const nlohmann::json& j, LoadContext& ctx, const char* f) {
    codec::load(v, j, ctx, f);
    v.label(f);
  }
  static std::string format(const ObjectRef& v) { return codec::format(v.get()); }
  static bool parse(ObjectRef&, std::string_view) { return false; }
  static int length(const ObjectRef&) { return 0; }
  static std::string formatElement(const ObjectRef&, int) { return {}; }
  static Object* objectOf(const ObjectRef& v) { return v.get(); }
  static Object* elementObject(const ObjectRef&, int) { return nullptr; }
  static std::string stringValue(const ObjectRef&) { return {}; }
};

template <class C>
struct Codec<Ref<C>> {
  static constexpr bool kIsArray = false;
  static constexpr bool kIsReference = true;
  static std::string typeName() { return "component"; }
  static void load(Ref<C>& v, const nlohmann::json& j, LoadContext& ctx, const char* f) {
    ObjectRef o;
    codec::load(o, j, ctx, f);
    if (!o) { v = Ref<C>(); v.label(f); return; }
    C* c = dynamic_cast<C*>(codec::findComponent(o.get(), typeid(C),
                                                 [](Component* x) { return dynamic_cast<C*>(x) != nullptr; }));
    if (!c) ctx.error(f, "object '" + o->name() + "' carries no " + std::string(typeid(C).name()));
    v = Ref<C>(c);
    v.label(f);
  }
  static std::string format(const Ref<C>& v) { return codec::format(v.get() ? &v.get()->object() : nullptr); }
  static bool parse(Ref<C>&, std::string_view) { return false; }
  static int length(const Ref<C>&) { return 0; }
  static std::string formatElement(const Ref<C>&, int) { return {}; }
  static Object* objectOf(const Ref<C>& v) { return v.get() ? &v.get()->object() : nullptr; }
  static Object* elementObject(const Ref<C>&, int) { return nullptr; }
  static std::string stringValue(const Ref<C>&) { return {}; }
};

template <class E>
struct Codec<Array<E>> {
  static constexpr bool kIsArray = true;
  static constexpr bool kIsReference = false;
  static std::string typeName() { return "array of " + Codec<E>::typeName(); }
  static void load(Array<E>& v, const nlohmann::json& j, LoadContext& ctx, const char* f) {
    size_t n = codec::arrayLength(j, ctx, f);
    v.items().assign(n, E{});
    v.setName(f);
    for (size_t i = 0; i < n; ++i) {
      Codec<E>::load(v.items()[i], codec::arrayElement(j, i), ctx, f);
      if constexpr (Codec<E>::kIsReference) v.items()[i].label(f, static_cast<int>(i));
    }
  }
  static std::string format(const Array<E>& v) { return std::to_string(v.length()); }
  static bool parse(Array<E>&, std::string_view) { return false; }
  static int length(const Array<E>& v) { return v.length(); }
  static std::string formatElement(const Array<E>& v, int i) { return Codec<E>::format(v[i]); }
  static Object* objectOf(const Array<E>&) { return nullptr; }
  static Object* elementObject(const Array<E>& v, int i) {
    if constexpr (Codec<E>::kIsReference) return i >= 0 && i < v.length() ? Codec<E>::objectOf(v.items()[i]) : nullptr;
    else return nullptr;
  }
  static std::string stringValue(const Array<E>&) { return {}; }
};

}  // namespace engine
