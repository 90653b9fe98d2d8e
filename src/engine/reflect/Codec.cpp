/*
 * Converts between JSON content, console-style text and the engine's field types, with one
 * overload of load, format and parse per type. The loaders check the JSON's shape and range first
 * and report a mismatch to the LoadContext with the field's name and a shortened print of what was
 * found. Loading then carries on, so one pass can report several faults. References and prefabs
 * are looked up through the same context. The parsers report nothing and return false instead.
 */
#include "engine/reflect/Codec.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Numbers.h"

namespace engine::codec {

using nlohmann::json;

// Walks the value with its own stack of open containers, each with an iterator to its next child.
// Every level opened adds a character to the output, so the length limit bounds the depth of the
// stack as well.
std::string shown(const json& j) {
  // Printed by hand, up to what is shown: the library's printer recurses
  // into every level, and bad content may nest far deeper than a stack.
  constexpr size_t kShown = 80;
  std::string out;
  std::vector<std::pair<const json*, json::const_iterator>> open;
  auto put = [&](const json& v) {
    if (!v.is_structured()) {
      out += v.dump();
      return;
    }
    out += v.is_object() ? '{' : '[';
    open.emplace_back(&v, v.cbegin());
  };
  put(j);
  while (!open.empty() && out.size() <= kShown) {
    auto& [v, it] = open.back();
    if (it == v->cend()) {
      out += v->is_object() ? '}' : ']';
      open.pop_back();
      continue;
    }
    if (it != v->cbegin()) out += ',';
    if (v->is_object()) out += json(it.key()).dump() + ':';
    // The iterator is moved on before put(), which may grow `open` and leave `v` and `it`
    // dangling.
    const json& inner = *it++;
    put(inner);
  }
  // Output of exactly 80 characters is shown whole; anything longer is cut to 80 and gets the
  // dots.
  if (out.size() > kShown) out = out.substr(0, kShown) + "...";
  return out;
}

std::string formatLimit(double v) {
  // Whole numbers print without a fraction or exponent, so 100000 reads "100000". The bound of
  // 1e15 keeps the cast well inside the range of long long.
  if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return format(static_cast<float>(v));
}

namespace {
// Only reports: the caller goes on afterwards and must test `ok` itself before it uses the value.
void expect(bool ok, LoadContext& ctx, const char* field, const char* what, const json& j) {
  if (!ok) ctx.error(field, std::string("expected ") + what + ", found " + shown(j));
}

// A float from content: JSON numbers beyond a float (1e39) become an
// infinity, which nothing in the game can use.
float number(const json& j, LoadContext& ctx, const char* field, float limit = std::numeric_limits<float>::max()) {
  double d = j.is_number() ? j.get<double>() : 0.0;
  // The test is made on the double, before narrowing: 1e39 is finite there but above the largest
  // float, so it is refused.
  bool ok = j.is_number() && std::isfinite(d) && std::abs(d) <= limit;
  if (limit < std::numeric_limits<float>::max())
    expect(ok, ctx, field, ("a number from -" + formatLimit(limit) + " to " + formatLimit(limit)).c_str(), j);
  else
    expect(ok, ctx, field, "a number within a float's range", j);
  return ok ? static_cast<float>(d) : 0.0f;
}

// Two hex digits as a share of 255: "80" is 128, which gives about 0.502. The caller must have
// checked the digits, as std::stoi throws on text it cannot read.
float hexByte(const std::string& s, size_t at) {
  return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
}
}  // namespace

// A number written with a fraction, even 3.0, is refused. A refused value leaves `v` as it was, so
// a default set beforehand survives.
void load(int32_t& v, const json& j, LoadContext& ctx, const char* field) {
  if (!j.is_number_integer()) return expect(false, ctx, field, "an integer", j);
  // Above the signed range a JSON integer is held unsigned.
  bool ok = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT32_MAX)
                                   : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
  expect(ok, ctx, field, "an integer from -2147483648 to 2147483647", j);
  // The narrowing is done only once the range is known to fit.
  if (ok) v = static_cast<int32_t>(j.get<int64_t>());
}

// Unlike the integer loader, this one overwrites `v` with 0 when the number is refused.
void load(float& v, const json& j, LoadContext& ctx, const char* field) { v = number(j, ctx, field); }

void load(bool& v, const json& j, LoadContext& ctx, const char* field) {
  expect(j.is_boolean(), ctx, field, "true or false", j);
  if (j.is_boolean()) v = j.get<bool>();
}

void load(std::string& v, const json& j, LoadContext& ctx, const char* field) {
  expect(j.is_string(), ctx, field, "a string", j);
  if (j.is_string()) v = j.get<std::string>();
}

// A wrong shape leaves `v` alone, but in a list of three a bad element becomes 0 and the others
// are kept: [1, "x", 3] loads as 1, 0, 3.
void load(Vec3& v, const json& j, LoadContext& ctx, const char* field) {
  bool ok = j.is_array() && j.size() == 3;
  expect(ok, ctx, field, "[x, y, z]", j);
  if (ok) {
    v = {number(j[0], ctx, field, kMaxVector), number(j[1], ctx, field, kMaxVector),
         number(j[2], ctx, field, kMaxVector)};
  }
}

void load(Color& v, const json& j, LoadContext& ctx, const char* field) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The length is tested first, so s[0] exists and hexByte() finds both digits of every pair.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    expect(ok, ctx, field, "a colour \"#rrggbb\" or \"#rrggbbaa\"", j);
    if (!ok) return;
    // "#ff8000" gives 1, about 0.502 and 0, with alpha 1 as none was written.
    v = {hexByte(s, 1), hexByte(s, 3), hexByte(s, 5), s.size() == 9 ? hexByte(s, 7) : 1.0f};
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Components given as numbers are taken as they are, with no clamping to the range 0 to 1.
    v = {number(j[0], ctx, field), number(j[1], ctx, field), number(j[2], ctx, field),
         j.size() == 4 ? number(j[3], ctx, field) : 1.0f};
  } else {
    expect(false, ctx, field, "a colour", j);
  }
}

void load(ObjectRef& v, const json& j, LoadContext& ctx, const char* field) {
  // A null is a valid way to say no object, so it clears the reference without an error.
  if (j.is_null()) { v = nullptr; return; }
  expect(j.is_string(), ctx, field, "an object reference (a string)", j);
  if (!j.is_string()) return;
  v = ctx.resolve(j.get<std::string>(), field);
}

void load(Prefab& v, const json& j, LoadContext& ctx, const char* field) {
  expect(j.is_string(), ctx, field, "a template name", j);
  if (j.is_string()) v = ctx.prefab(j.get<std::string>(), field);
}

// A plain number makes a constant curve of one key at time 0. Malformed keys are reported and left
// out, so [[0, 1], [2]] keeps just the first.
void load(AnimationCurve& v, const json& j, LoadContext& ctx, const char* field) {
  std::vector<AnimationCurve::Key> keys;
  if (j.is_number()) {
    keys.push_back({0, number(j, ctx, field)});
  } else if (j.is_array()) {
    for (auto& k : j) {
      bool ok = k.is_array() && k.size() == 2;
      expect(ok, ctx, field, "curve keys [[time, value], ...]", k);
      if (ok) keys.push_back({number(k[0], ctx, field), number(k[1], ctx, field)});
    }
  } else {
    expect(false, ctx, field, "a curve", j);
  }
  // The keys are set even after an error, so a value of the wrong kind replaces the old curve with
  // one that has no keys.
  v.setKeys(std::move(keys));
}

// Anything but an array has length 0, so a caller looping up to this length reads no elements.
size_t arrayLength(const json& j, LoadContext& ctx, const char* field) {
  expect(j.is_array(), ctx, field, "an array", j);
  return j.is_array() ? j.size() : 0;
}

// The index must be below arrayLength(), as indexing a const json array does no bounds check.
const json& arrayElement(const json& j, size_t i) { return j[i]; }

// Returns the first component, in the object's own order, that `match` accepts; null for a null
// object or when none fits.
Component* findComponent(Object* o, const std::type_info&, bool (*match)(Component*)) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (match(c.get())) return c.get();
  return nullptr;
}

std::string format(int32_t v) { return std::to_string(v); }

std::string format(float v) { return engine::formatShortest(v); }

std::string format(bool v) { return v ? "true" : "false"; }

// Quotes and backslashes get a backslash in front, so the closing quote stays unmistakable; other
// characters, line breaks included, pass unchanged.
std::string format(const std::string& v) {
  std::string out = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string format(Vec3 v) { return format(v.x) + " " + format(v.y) + " " + format(v.z); }

std::string format(const Object* o) { return o ? o->name() : "null"; }

bool parse(int32_t& v, std::string_view t) {
  int32_t out = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  // The whole text must be used up: "12x", an empty text and numbers beyond 32 bits are all
  // refused. Parsing into `out` keeps `v` unchanged on failure.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  v = out;
  return true;
}

bool parse(float& v, std::string_view t) { return engine::parseFloat(t, v); }

// Only the exact lower-case words count; "True" or "1" is refused and `v` keeps its value.
bool parse(bool& v, std::string_view t) {
  if (t == "true") { v = true; return true; }
  if (t == "false") { v = false; return true; }
  return false;
}

// Takes the text as it stands, so it cannot fail, and quotes or backslashes added by format() are
// not removed.
bool parse(std::string& v, std::string_view t) {
  v = std::string(t);
  return true;
}

}  // namespace engine::codec
