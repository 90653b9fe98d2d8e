#include "engine/scene/SceneLoader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/reflect/Reflect.h"
#include "engine/reflect/Validator.h"

namespace engine {

namespace {

using json = nlohmann::json;

struct Pending {
  Component* component;
  const ClassInfo* info;
  const json* def;
  Object* object;
};

class Builder final : public LoadContext {
 public:
  Builder(std::string file, std::shared_ptr<const json> templates)
      : file_(std::move(file)), templates_(std::move(templates)) {}

  std::unique_ptr<Object> buildObject(const json& def, const std::string& where, int depth = 0) {
    if (!def.is_object()) {
      errors_.push_back(file_ + ": " + where + ": an object must be a JSON object");
      return std::make_unique<Object>("invalid");
    }
    const json* base = &def;
    json merged;
    if (def.contains("use")) {
      std::string t = def["use"].is_string() ? def["use"].get<std::string>() : "";
      if (!templates_ || !templates_->contains(t)) {
        errors_.push_back(file_ + ": " + where + ": no template named '" + t + "'");
      } else if (depth > 16) {
        errors_.push_back(file_ + ": " + where + ": templates nest too deep");
      } else {
        merged = (*templates_)[t];
        for (auto& [k, v] : def.items())
          if (k != "use") merged[k] = v;
        base = &merged;
        if (merged.contains("use")) {
          auto inner = buildObject(merged, where, depth + 1);
          return inner;
        }
      }
    }
    const json& d = *base;
    static const std::set<std::string> keys{"id", "name", "tag", "active", "pos", "rot", "scale",
                                            "components", "children", "use", "note"};
    for (auto& [k, _] : d.items())
      if (!keys.count(k)) errors_.push_back(file_ + ": " + where + ": unknown object key '" + k + "'");
    auto o = std::make_unique<Object>(d.value("name", d.value("id", std::string("Object"))));
    std::string here = where.empty() ? o->name() : where + "/" + o->name();
    if (d.contains("tag")) o->setTag(d["tag"].get<std::string>());
    if (d.contains("active")) o->setActive(d["active"].get<bool>());
    Vec3 v;
    if (d.contains("pos") && vec(d["pos"], v, here, "pos")) o->setLocalPosition(v);
    if (d.contains("rot") && vec(d["rot"], v, here, "rot")) o->setLocalRotation(Quat::euler(v));
    if (d.contains("scale") && vec(d["scale"], v, here, "scale")) o->setLocalScale(v);
    if (d.contains("id")) {
      std::string id = d["id"].get<std::string>();
      if (ids_.count(id)) errors_.push_back(file_ + ": " + here + ": id '" + id + "' used twice");
      ids_[id] = o.get();
    }
    names_.emplace(o->name(), o.get());
    if (d.contains("components")) {
      for (auto& c : d["components"]) {
        std::string type = c.value("type", "");
        const ClassInfo* info = Registry::instance().find(type);
        if (!info || !info->create) {
          errors_.push_back(file_ + ": object '" + here + "': unknown component type '" + type + "'");
          continue;
        }
        Component& comp = o->addComponent(info->create());
        if (c.contains("enabled")) comp.setEnabled(c["enabled"].get<bool>());
        pending_.push_back({&comp, info, &c, o.get()});
      }
    }
    if (d.contains("children")) {
      for (auto& ch : d["children"]) o->addChild(buildObject(ch, here, depth));
    }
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
  bool vec(const json& j, Vec3& v, const std::string& where, const char* key) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      errors_.push_back(file_ + ": object '" + where + "': " + key + " must be [x, y, z]");
      return false;
    }
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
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

}  // namespace

std::shared_ptr<json> SceneLoader::read(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be read";
    return nullptr;
  }
  try {
    return std::make_shared<json>(json::parse(in));
  } catch (const json::parse_error& e) {
    error = file.string() + ": " + e.what();
    return nullptr;
  }
}

std::shared_ptr<SceneData> SceneLoader::build(const json& scene, const std::string& file,
                                              const LoadSettings& settings, std::string& error) {
  auto templates = std::make_shared<json>(scene.contains("templates") ? scene["templates"] : json::object());
  Builder b(file, templates);
  auto data = std::make_shared<SceneData>();
  data->file = file;
  data->name = scene.value("name", std::string());
  data->templates = templates;
  if (!scene.contains("objects") || !scene["objects"].is_array()) {
    error = file + ": a scene needs an \"objects\" array";
    return nullptr;
  }
  try {
    for (auto& o : scene["objects"]) data->roots.push_back(b.buildObject(o, ""));
    b.fillFields();
  } catch (const std::exception& e) {
    b.errors_.push_back(file + ": " + e.what());
  }
  if (b.errors_.empty()) {
    Validator v;
    v.file = file;
    v.vehicleCount = settings.vehicleCount;
    v.sceneExists = settings.sceneExists;
    for (auto& p : b.pending_) v.check(*p.component);
    for (auto& e : v.errors()) b.errors_.push_back(e);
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
