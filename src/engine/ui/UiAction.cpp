/*
 * Reads a control's action from content, runs it when the control is used and describes it for the
 * log. load accepts two shapes, setActive or on with call, and checks the operation against the
 * target's components; run searches those components again by the same rule. An empty op marks the
 * setActive shape in both run and describe.
 */
#include "engine/ui/UiAction.h"

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/scene/World.h"

namespace engine {

namespace codec {
void load(UiAction& v, const nlohmann::json& j, LoadContext& ctx, const char* field) {
  if (!j.is_object()) {
    ctx.error(field, "expected an action object, got " + shown(j));
    return;
  }
  for (auto& [k, _] : j.items())
    if (k != "on" && k != "class" && k != "call" && k != "arg" && k != "setActive" && k != "value")
      ctx.error(field, "unknown action key '" + k + "'");
  // setActive decides the shape: when it is present, on, class, call and arg are not read.
  if (j.contains("setActive")) {
    if (!j["setActive"].is_string()) { ctx.error(field, "setActive names an object"); return; }
    v.target = ctx.resolve(j["setActive"].get<std::string>(), field);
    if (j.contains("value") && !j["value"].is_boolean()) {
      ctx.error(field, "an action's value is true or false, found " + shown(j["value"]));
      return;
    }
    // Without a value the action activates its target.
    v.activeValue = j.value("value", true);
    return;
  }
  if (!j.contains("on") || !j["on"].is_string() || !j.contains("call") || !j["call"].is_string()) {
    ctx.error(field, "an action needs \"on\" and \"call\", or \"setActive\"");
    return;
  }
  v.target = ctx.resolve(j["on"].get<std::string>(), field);
  v.op = j["call"].get<std::string>();
  if (j.contains("class") && !j["class"].is_string()) {
    ctx.error(field, "an action's class is a class name (a string), found " + shown(j["class"]));
    return;
  }
  v.className = j.value("class", std::string());
  if (j.contains("arg")) {
    if (j["arg"].is_number_integer()) {
      int32_t i = 0;
      load(i, j["arg"], ctx, field);
      v.arg = OpArg{ArgKind::Int, i, {}};
    } else if (j["arg"].is_string()) {
      v.arg = OpArg{ArgKind::String, 0, j["arg"].get<std::string>()};
    } else {
      ctx.error(field, "an action's arg is an integer or a string");
    }
  }
  // The operation must exist on the target, with the argument it takes.
  if (Object* o = v.target.get()) {
    const OpInfo* found = nullptr;
    for (auto& c : o->components()) {
      const ClassInfo& info = c->classInfo();
      if (!v.className.empty() && info.name != v.className) continue;
      // The first component that has the operation settles the check, even if a later one has it
      // with another argument kind. Content gives a class to reach the later one.
      if ((found = info.op(v.op))) break;
    }
    if (!found) ctx.error(field, "object '" + o->name() + "' has no operation " + v.op);
    else if (found->arg != v.arg.kind)
      ctx.error(field, "operation " + v.op + (found->arg == ArgKind::None ? " takes no argument"
                                              : found->arg == ArgKind::Int ? " takes an integer"
                                                                           : " takes a string"));
  }
}
}  // namespace codec

bool UiAction::run() const {
  World& w = world();
  // The target is looked up at each run, since the object may have gone after loading.
  Object* o = target.get();
  if (!o) {
    w.log().error("control action " + describe() + ": its object is gone");
    return false;
  }
  if (op.empty()) {
    o->setActive(activeValue);
    return true;
  }
  for (auto& c : o->components()) {
    if (!className.empty() && c->classInfo().name != className) continue;
    // Only the first match is called, and its result becomes the action's result.
    if (c->classInfo().op(op)) return w.callOperation(*c, op, arg);
  }
  w.log().error("control action " + describe() + ": no such operation");
  return false;
}

std::string UiAction::describe() const {
  Object* o = target.get();
  std::string name = o ? o->name() : "null";
  if (op.empty()) return name + ".setActive(" + (activeValue ? "true" : "false") + ")";
  // An integer argument 2 gives controller.LevelSelect(2); a string is shown in quotes, and no
  // argument leaves the brackets empty.
  std::string a = arg.kind == ArgKind::Int ? std::to_string(arg.i) : arg.kind == ArgKind::String ? "\"" + arg.s + "\"" : "";
  return name + "." + op + "(" + a + ")";
}

bool runActions(const Array<UiAction>& actions) {
  bool ok = true;
  // a.run() comes before ok, so one failed action does not stop those after it. An empty list
  // counts as success.
  for (auto& a : actions) ok = a.run() && ok;
  return ok;
}

}  // namespace engine
