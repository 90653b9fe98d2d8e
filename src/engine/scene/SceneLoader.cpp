#include "engine/scene/SceneLoader.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/reflect/Reflect.h"
#include "engine/reflect/Validator.h"

namespace engine {

namespace {

using json = nlohmann::json;
using codec::shown;

struct Pending {
  Component* component;
  const ClassInfo* info;
  const json* def;
  Object* object;
};

// Whether `j` nests deeper than `limit` levels (a number is 0 levels, [1]
// is 1), found without recursion: the value may be nested far too deep for
// anything that walks it recursively, such as printing it.
bool nestsDeeper(const json& j, int limit) {
  std::vector<std::pair<const json*, int>> stack{{&j, 0}};
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (!v->is_structured()) continue;
    if (depth + 1 > limit) return true;
    for (const json& inner : *v) stack.emplace_back(&inner, depth + 1);
  }
  return false;
}

const char* typeName(const json& j) {
  return j.is_object() ? "an object" : j.is_array() ? "an array" : j.is_string() ? "a string"
       : j.is_boolean() ? "a boolean" : j.is_null() ? "null" : "a number";
}

// An object's definition: its own keys over those of the template it uses,
// over those of the template that one uses, and so on.
struct Layers {
  std::vector<const json*> defs;
  const json* find(const std::string& key) const {
    for (const json* d : defs)
      if (auto it = d->find(key); it != d->end()) return &*it;
    return nullptr;
  }
};

class Builder final : public LoadContext {
 public:
  Builder(std::string file, std::shared_ptr<const json> templates)
      : file_(std::move(file)), templates_(std::move(templates)) {}

  // `where` is the parent's path; `level` how many objects hold this one.
  std::unique_ptr<Object> buildObject(const json& def, const std::string& where, int level = 0) {
    if (!def.is_object()) {
      errors_.push_back(file_ + ": " + where + ": an object must be a JSON object");
      return std::make_unique<Object>("invalid");
    }
    Layers d = layersOf(def, where);
    checkKeys(d, where);
    // The name first: every later message names the object by its path.
    const json* name = d.find("name");
    const json* id = d.find("id");
    std::string label = name && name->is_string() ? name->get<std::string>()
                        : id && id->is_string()   ? id->get<std::string>()
                                                  : "Object";
    auto o = std::make_unique<Object>(label);
    std::string here = where.empty() ? o->name() : where + "/" + o->name();
    if (name && !name->is_string()) wrong(here, "name", "a string", *name);
    setProperties(*o, d, here);
    if (id && !id->is_string()) {
      wrong(here, "id", "a string", *id);
    } else if (id) {
      std::string key = id->get<std::string>();
      if (ids_.count(key)) errors_.push_back(file_ + ": " + here + ": id '" + key + "' used twice");
      ids_[key] = o.get();
    }
    names_.emplace(o->name(), o.get());
    if (const json* comps = d.find("components")) addComponents(*o, *comps, here);
    if (const json* children = d.find("children")) addChildren(*o, *children, here, level);
    return o;
  }

  void fillFields() {
    for (auto& p : pending_) {
      current_ = &p;
      for (auto& [k, v] : p.def->items()) {
        if (k == "type" || k == "enabled" || k == "note") continue;
        const FieldInfo* f = p.info->field(k);
        if (!f) {
          error(k, "no such field in " + p.info->name);
          continue;
        }
        if (nestsDeeper(v, SceneLoader::kMaxValueDepth)) {
          error(k, "the value nests deeper than " + std::to_string(SceneLoader::kMaxValueDepth) + " levels");
          continue;
        }
        f->load(*p.component, v, *this);
      }
    }
    current_ = nullptr;
  }

  Object* resolve(const std::string& ref, const char* field) override {
    std::string head = ref, rest;
    if (auto slash = ref.find('/'); slash != std::string::npos) {
      head = ref.substr(0, slash);
      rest = ref.substr(slash + 1);
    }
    Object* o = nullptr;
    if (auto it = ids_.find(head); it != ids_.end()) {
      o = it->second;
    } else {
      auto range = names_.equal_range(head);
      int n = static_cast<int>(std::distance(range.first, range.second));
      if (n == 1) o = range.first->second;
      else if (n > 1) { error(field, "'" + head + "' names " + std::to_string(n) + " objects; give one an id"); return nullptr; }
    }
    if (!o) { error(field, "no object '" + head + "'"); return nullptr; }
    std::stringstream steps(rest);
    std::string step;
    while (!rest.empty() && std::getline(steps, step, '/')) {
      int k = -1;
      try { k = std::stoi(step); } catch (...) {}
      Object* c = o->childOrNull(k);
      if (!c) { error(field, "'" + ref + "': object '" + o->name() + "' has no child " + step); return nullptr; }
      o = c;
    }
    return o;
  }

  Prefab prefab(const std::string& name, const char* field) override {
    if (!templates_ || !templates_->contains(name)) {
      error(field, "no template named '" + name + "'");
      return {};
    }
    Prefab p;
    p.name = name;
    p.definition = std::make_shared<json>((*templates_)[name]);
    p.templates = templates_;
    return p;
  }

  void error(const std::string& field, const std::string& message) override {
    std::string where = file_;
    if (current_) where += ": object '" + current_->object->path() + "' (" + current_->info->name + ")";
    errors_.push_back(where + " field " + field + ": " + message);
  }

  std::vector<std::string> errors_;
  std::unordered_map<std::string, Object*> ids_;
  std::unordered_multimap<std::string, Object*> names_;
  std::vector<Pending> pending_;

 private:
  // The object's definition over the templates it uses, in turn.
  Layers layersOf(const json& def, const std::string& where) {
    Layers d{{&def}};
    for (const json* at = &def; at->contains("use");) {
      const json& use = (*at)["use"];
      std::string t = use.is_string() ? use.get<std::string>() : "";
      if (!templates_ || !templates_->contains(t)) {
        errors_.push_back(file_ + ": " + where + ": no template named '" + (use.is_string() ? t : shown(use)) + "'");
        break;
      }
      if (d.defs.size() > SceneLoader::kMaxTemplateUses) {
        errors_.push_back(file_ + ": " + where + ": templates nest too deep");
        break;
      }
      at = &(*templates_)[t];
      if (!at->is_object()) {
        errors_.push_back(file_ + ": " + where + ": template '" + t + "' must be a JSON object");
        break;
      }
      d.defs.push_back(at);
    }
    return d;
  }

  // Each key no object has, once.
  void checkKeys(const Layers& d, const std::string& where) {
    static const std::set<std::string> keys{"id", "name", "tag", "active", "pos", "rot", "scale",
                                            "components", "children", "use", "note"};
    std::set<std::string> unknown;
    for (const json* layer : d.defs)
      for (auto& [k, _] : layer->items())
        if (!keys.count(k) && unknown.insert(k).second)
          errors_.push_back(file_ + ": " + where + ": unknown object key '" + k + "'");
  }

  void wrong(const std::string& here, const std::string& key, const char* expected, const json& v) {
    errors_.push_back(file_ + ": object '" + here + "': " + key + " must be " + expected + ", found " + shown(v));
  }

  // Tag, activity and the local pose.
  void setProperties(Object& o, const Layers& d, const std::string& here) {
    if (const json* tag = d.find("tag")) {
      if (tag->is_string()) o.setTag(tag->get<std::string>());
      else wrong(here, "tag", "a string", *tag);
    }
    if (const json* active = d.find("active")) {
      if (active->is_boolean()) o.setActive(active->get<bool>());
      else wrong(here, "active", "true or false", *active);
    }
    Vec3 v;
    if (const json* j = d.find("pos"); j && vec(*j, v, here, "pos")) o.setLocalPosition(v);
    if (const json* j = d.find("rot"); j && vec(*j, v, here, "rot")) o.setLocalRotation(Quat::euler(v));
    if (const json* j = d.find("scale"); j && vec(*j, v, here, "scale")) o.setLocalScale(v);
  }

  // The components of their classes, enabled or not; their fields are
  // filled once every object is built (they may refer to any of them).
  void addComponents(Object& o, const json& comps, const std::string& here) {
    if (!comps.is_array()) wrong(here, "components", "an array of components", comps);
    for (size_t i = 0; comps.is_array() && i < comps.size(); ++i) {
      const json& c = comps[i];
      std::string slot = "components[" + std::to_string(i) + "]";
      if (!c.is_object()) {
        wrong(here, slot, "a JSON object", c);
        continue;
      }
      const json* type = c.contains("type") ? &c["type"] : nullptr;
      if (type && !type->is_string()) {
        wrong(here, slot + ".type", "a class name (a string)", *type);
        continue;
      }
      std::string cls = type ? type->get<std::string>() : "";
      const ClassInfo* info = Registry::instance().find(cls);
      if (!info || !info->create) {
        errors_.push_back(file_ + ": object '" + here + "': unknown component type '" + cls + "'");
        continue;
      }
      Component& comp = o.addComponent(info->create());
      if (c.contains("enabled")) {
        if (c["enabled"].is_boolean())
          comp.setEnabled(c["enabled"].get<bool>());
        else
          errors_.push_back(file_ + ": object '" + here + "' (" + cls +
                            ") field enabled: expected true or false, found " + shown(c["enabled"]));
      }
      pending_.push_back({&comp, info, &c, &o});
    }
  }

  void addChildren(Object& o, const json& children, const std::string& here, int level) {
    if (!children.is_array()) {
      wrong(here, "children", "an array of objects", children);
    } else if (!children.empty() && level + 1 >= SceneLoader::kMaxChildDepth) {
      errors_.push_back(file_ + ": object '" + here + "': children nest deeper than " +
                        std::to_string(SceneLoader::kMaxChildDepth) + " levels");
    } else {
      for (auto& ch : children) o.addChild(buildObject(ch, here, level + 1));
    }
  }

  bool vec(const json& j, Vec3& v, const std::string& where, const char* key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      errors_.push_back(file_ + ": object '" + where + "': " + key + " must be [x, y, z]");
      return false;
    }
    double x = j[0].get<double>(), y = j[1].get<double>(), z = j[2].get<double>();
    for (double c : {x, y, z}) {
      if (!std::isfinite(c) || std::abs(c) > codec::kMaxVector) {
        const std::string limit = codec::formatLimit(codec::kMaxVector);
        errors_.push_back(file_ + ": object '" + where + "': " + key + " must be [x, y, z] from -" + limit + " to " +
                          limit + ", found " + shown(j));
        return false;
      }
    }
    v = {float(x), float(y), float(z)};
    return true;
  }

  std::string file_;
  std::shared_ptr<const json> templates_;
  const Pending* current_ = nullptr;
};

std::string joinErrors(const std::vector<std::string>& errors) {
  std::string out;
  const size_t shown = std::min<size_t>(errors.size(), 12);
  for (size_t i = 0; i < shown; ++i) out += (i ? "\n" : "") + errors[i];
  if (errors.size() > shown) out += "\n(" + std::to_string(errors.size() - shown) + " more)";
  return out;
}

// What a scene must be before any of its objects is built: a JSON object
// with a name that is a string, an "objects" array, and templates that are
// named objects no deeper than a copy of one may be.
bool checkOutline(const json& scene, const std::string& file, std::string& error) {
  if (!scene.is_object()) {
    error = file + ": a scene must be a JSON object, found " + typeName(scene);
    return false;
  }
  if (scene.contains("name") && !scene["name"].is_string()) {
    error = file + ": the scene's name must be a string, found " + shown(scene["name"]);
    return false;
  }
  if (!scene.contains("objects") || !scene["objects"].is_array()) {
    error = file + ": a scene needs an \"objects\" array";
    return false;
  }
  if (!scene.contains("templates")) return true;
  const json& all = scene["templates"];
  if (!all.is_object()) {
    error = file + ": templates must be an object of named templates, found " + typeName(all);
    return false;
  }
  // Templates are copied (every copy made at run time refers to them):
  // none may nest deeper than a scene's objects can.
  std::vector<std::string> errors;
  for (auto& [name, t] : all.items())
    if (nestsDeeper(t, SceneLoader::kMaxTemplateDepth))
      errors.push_back(file + ": template '" + name + "' nests deeper than " +
                       std::to_string(SceneLoader::kMaxTemplateDepth) + " levels");
  if (!errors.empty()) {
    error = joinErrors(errors);
    return false;
  }
  return true;
}

// What the built components need of the scene, as their classes declare it.
void checkNeeds(Builder& b, const std::string& file, const LoadSettings& settings) {
  Validator v;
  v.file = file;
  v.contentCounts = settings.contentCounts;
  v.sceneExists = settings.sceneExists;
  for (auto& p : b.pending_) v.check(*p.component);
  for (auto& e : v.errors()) b.errors_.push_back(e);
}

}  // namespace

std::shared_ptr<const json> SceneLoader::read(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return nullptr;
  }
  // Read whole, then parsed from memory: the parser reads a stream a
  // character at a time through it, which costs more than the parse.
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A mode's levels are one scene, loaded again for every level played (a
  // replay, the next level): the last file parsed is kept with the text it
  // was parsed from, and what reads the same again is not parsed again. Only
  // the one: a scene parsed is several times its file in memory.
  static std::mutex lastMutex;
  static std::string lastText;
  static std::shared_ptr<const json> lastParsed;
  {
    std::lock_guard<std::mutex> lock(lastMutex);
    if (lastParsed && text == lastText) return lastParsed;
  }
  try {
    auto parsed = std::make_shared<const json>(json::parse(text));
    std::lock_guard<std::mutex> lock(lastMutex);
    lastText = std::move(text);
    lastParsed = parsed;
    return parsed;
  } catch (const std::exception& e) {
    // Bad syntax, and numbers that overflow even a double (1e400). What the
    // parser last read can be most of the file: a little of it says where.
    std::string what = e.what();
    constexpr size_t kRead = 40;
    if (auto at = what.find("last read: '"); at != std::string::npos && what.size() > at + 12 + kRead + 1)
      what = what.substr(0, at + 12 + kRead) + "...'";
    error = file.string() + ": " + what;
    return nullptr;
  }
}

std::shared_ptr<SceneData> SceneLoader::build(const json& scene, const std::string& file,
                                              const LoadSettings& settings, std::string& error) {
  if (!checkOutline(scene, file, error)) return nullptr;
  auto templates = std::make_shared<json>(scene.contains("templates") ? scene["templates"] : json::object());
  Builder b(file, templates);
  auto data = std::make_shared<SceneData>();
  data->file = file;
  data->name = scene.value("name", std::string());
  data->templates = templates;
  try {
    // Every object first, then their fields (which may refer to any of
    // them), then, if all of that held, what they need.
    for (auto& o : scene["objects"]) data->roots.push_back(b.buildObject(o, ""));
    b.fillFields();
    if (b.errors_.empty()) checkNeeds(b, file, settings);
  } catch (const std::exception& e) {
    b.errors_.push_back(file + ": " + e.what());
  }
  if (!b.errors_.empty()) {
    error = joinErrors(b.errors_);
    return nullptr;
  }
  data->ids = std::move(b.ids_);
  return data;
}

std::unique_ptr<Object> SceneLoader::buildTemplate(const json& def, const std::shared_ptr<const json>& templates,
                                                   std::string& error) {
  Builder b("template", templates);
  std::unique_ptr<Object> o;
  try {
    o = b.buildObject(def, "");
    b.fillFields();
  } catch (const std::exception& e) {
    b.errors_.push_back(e.what());
  }
  if (!b.errors_.empty()) {
    error = joinErrors(b.errors_);
    return nullptr;
  }
  return o;
}

}  // namespace engine
