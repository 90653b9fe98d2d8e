/*
 * Looks up registered classes and their members, and checks a component's fields against the needs
 * its class declared. Registration fills the Registry with one ClassInfo per name; lookups then
 * scan these tables in order and return the first match or null. Validator::check walks a
 * component's ClassInfo, reads each field through the type-erased FieldInfo calls and passes
 * mismatches to fail(), which collects them as text until report() joins them.
 */
#include "engine/reflect/Reflect.h"

#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/reflect/Validator.h"

namespace engine {

const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f->name() == n) return f.get();
  return nullptr;
}

// The pointer leads into the `ops` vector itself, so adding another operation may invalidate it.
// Pointers from field() survive growth, because each FieldInfo is allocated separately.
const OpInfo* ClassInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// ClassBuilder::op calls this before adding an operation without argument, to refuse a member
// registered under a second name.
const OpInfo* ClassInfo::op(const OpMember& member) const {
  for (auto& o : ops)
    if (o.member == member) return &o;
  return nullptr;
}

const StaticField* ClassInfo::staticField(std::string_view n) const {
  for (auto& s : statics)
    if (s.name == n) return &s;
  return nullptr;
}

// Built on first call, so the static registrations made by ENGINE_REGISTER can run in any order
// across source files.
Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

// Only the name must be unique. The returned reference stays valid as more classes are added,
// since the vector moves the owning pointers and not the ClassInfo objects.
ClassInfo& Registry::add(std::string name, std::type_index type) {
  for (auto& c : classes_)
    if (c->name == name) throw std::logic_error("class registered twice: " + name);
  auto info = std::make_unique<ClassInfo>();
  info->name = std::move(name);
  info->type = type;
  classes_.push_back(std::move(info));
  return *classes_.back();
}

const ClassInfo* Registry::find(std::string_view name) const {
  for (auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

const ClassInfo* Registry::find(std::type_index type) const {
  for (auto& c : classes_)
    if (c->type == type) return c.get();
  return nullptr;
}

const ClassInfo* Registry::findByMangled(std::string_view mangled) const {
  for (auto& c : classes_)
    if (mangled == c->type.name()) return c.get();
  return nullptr;
}

// --- validation ---

bool Validator::hasKind(const Object& o, const std::string& kind) {
  // isA compares the registered name and the short kind exactly; a C++ base class does not count
  // as a match.
  for (auto& c : o.components())
    if (c->classInfo().isA(kind)) return true;
  return false;
}

void Validator::fail(const std::string& field, const std::string& expected) {
  std::string where = file;
  // Outside check() there is no current component, and the message starts with the file alone.
  if (current_) {
    where += ": object '" + current_->object().path() + "' (" + current_->className() + ")";
  }
  errors_.push_back(where + " field " + field + ": expected " + expected);
}

std::string Validator::report() const {
  std::string out;
  for (auto& e : errors_) {
    if (!out.empty()) out += "\n";
    out += e;
  }
  return out;
}

namespace {

// `o` must not be null; both callers test it first. Each unmet need adds its own error.
void checkObject(Validator& v, const FieldInfo& f, const std::string& label, const Object* o) {
  const Need& n = f.need();
  if (n.minChildren > 0 && o->childCount() < n.minChildren)
    v.fail(label, "'" + o->name() + "' to have at least " + std::to_string(n.minChildren) +
                      " children, found " + std::to_string(o->childCount()));
  for (auto& kind : n.components)
    if (!Validator::hasKind(*o, kind)) v.fail(label, "'" + o->name() + "' to carry a " + kind);
}

}  // namespace

void Validator::check(const Component& c) {
  current_ = &c;
  const ClassInfo& info = c.classInfo();
  for (auto& fp : info.fields) {
    const FieldInfo& f = *fp;
    const Need& n = f.need();
    if (f.isArray()) {
      int len = f.length(c);
      int required = n.minLength;
      // `why` changes together with `required`, so only the strictest demand is reported. With a
      // minimum of 4, a content count of 6 and 5 levels, `required` ends at 6 and an array of 5
      // fails with the per-count reason.
      std::string why = "at least " + std::to_string(n.minLength) + " elements";
      if (!n.perCount.name.empty()) {
        auto it = contentCounts.find(n.perCount.name);
        // A count the content does not give is taken as 0 and demands nothing, as does an unknown
        // level field below.
        const int count = it == contentCounts.end() ? 0 : it->second;
        if (count > required) {
          required = count;
          why = "one element per " + n.perCount.what + " (" + std::to_string(count) + ")";
        }
      }
      if (!n.perLevelOf.empty()) {
        const FieldInfo* levels = info.field(n.perLevelOf);
        int levelCount = levels ? levels->length(c) : 0;
        if (levelCount > required) {
          required = levelCount;
          why = "one element per level (" + std::to_string(levelCount) + ", the length of " + n.perLevelOf + ")";
        }
      }
      if (len < required) fail(f.name(), why + ", found " + std::to_string(len));
      // Reference arrays: every element set, and what each must carry.
      bool refs = false;
      for (int i = 0; i < len; ++i) {
        Object* o = f.elementObject(c, i);
        std::string label = f.name() + "[" + std::to_string(i) + "]";
        // elementObject gives null both for an empty reference and for an element that is no
        // reference; the printed form tells them apart.
        if (f.formatElement(c, i) == "null") {
          refs = true;
          if (!n.optional) fail(label, "an object, found none");
          continue;
        }
        if (!o) continue;  // not a reference array
        refs = true;
        checkObject(*this, f, label, o);
      }
      (void)refs;
      for (auto& [i, kind] : n.elementComponents) {
        // An index past the end or an empty element is passed over here, leaving it to the length
        // and null checks above.
        Object* o = i < len ? f.elementObject(c, i) : nullptr;
        if (o && !hasKind(*o, kind))
          fail(f.name() + "[" + std::to_string(i) + "]", "'" + o->name() + "' to carry a " + kind);
      }
      for (auto& [i, count] : n.elementChildren) {
        Object* o = i < len ? f.elementObject(c, i) : nullptr;
        if (o && o->childCount() < count)
          fail(f.name() + "[" + std::to_string(i) + "]", "'" + o->name() + "' to have at least " +
                                                              std::to_string(count) + " children, found " +
                                                              std::to_string(o->childCount()));
      }
    } else if (f.isReference()) {
      Object* o = f.objectOf(c);
      if (!o) {
        if (!n.optional) fail(f.name(), "an object, found none");
      } else {
        checkObject(*this, f, f.name(), o);
      }
    } else if (n.sceneName) {
      std::string s = f.stringValue(c);
      // With no sceneExists callback set, every scene name fails.
      if (!sceneExists || !sceneExists(s)) fail(f.name(), "the name of a scene in the build list, found \"" + s + "\"");
    }
  }
  // The class's own checks run while current_ is still set, so their fail() calls name the object
  // too.
  for (auto& chk : info.checks) chk(c, *this);
  current_ = nullptr;
}

}  // namespace engine
