#pragma once
// What a control does when pressed, released, moved or edited: call an
// operation of a behaviour (with an optional integer or string argument), or
// set an object active or inactive. In content:
//   {"on": "controller", "call": "LevelSelect", "arg": 2}
//   {"on": "controller", "class": "GamePlayeBusss", "call": "PauseBS"}
//   {"setActive": "settingsPanel", "value": false}
#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Reflect.h"

namespace engine {

struct UiAction {
  ObjectRef target;
  std::string className;  // which behaviour of the target; empty: the first that has the operation
  std::string op;         // empty: a setActive action
  OpArg arg;
  bool activeValue = true;

  // Runs the action in the current world. False, with the error logged, when
  // the operation is missing or fails inside.
  bool run() const;
  std::string describe() const;
};

namespace codec {
void load(UiAction& v, const nlohmann::json& j, LoadContext& ctx, const char* field);
}

template <>
struct Codec<UiAction> {
  static constexpr bool kIsArray = false;
  static constexpr bool kIsReference = false;
  static std::string typeName() { return "action"; }
  static void load(UiAction& v, const nlohmann::json& j, LoadContext& ctx, const char* f) { codec::load(v, j, ctx, f); }
  static std::string format(const UiAction& v) { return v.describe(); }
  static bool parse(UiAction&, std::string_view) { return false; }
  static int length(const UiAction&) { return 0; }
  static std::string formatElement(const UiAction&, int) { return {}; }
  static Object* objectOf(const UiAction& v) { return v.target.get(); }
  static Object* elementObject(const UiAction&, int) { return nullptr; }
  static std::string stringValue(const UiAction&) { return {}; }
};

// Runs every action of a list, in order.
bool runActions(const Array<UiAction>& actions);

}  // namespace engine
