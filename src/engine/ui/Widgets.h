#pragma once
// The user-interface toolkit's elements: text labels, images with a fill
// amount, buttons, sliders and input fields. Each sits on an object with a
// UiRect; the windowed client draws them, the console and tests drive them.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiAction.h"

namespace engine {

class Text : public Component {
 public:
  std::string text;
  float fontSize = 28;
  Color color{1, 1, 1, 1};
  std::string align = "center";  // left, center, right
  static void bind(ClassBuilder<Text>& b);
};

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string fillMethod = "none";  // none, horizontal, vertical, radial
  std::string icon;                 // a drawn symbol: "", "circle", "arrow"...
  float fillAmount() const { return fill_; }
  void setFillAmount(float f) { fill_ = clamp01(f); }
  static void bind(ClassBuilder<Image>& b);

 private:
  friend struct ImageFillField;
  float fill_ = 1.0f;
};

class Button : public Component {
 public:
  bool interactable = true;
  Array<UiAction> onPress;    // run when the press is released on the button
  Array<UiAction> onDown;     // run when pressed down (held controls)
  Array<UiAction> onRelease;  // run when a held press lets go
  bool held() const { return held_; }
  void setHeld(bool h) { held_ = h; }
  static void bind(ClassBuilder<Button>& b);

 private:
  bool held_ = false;
};

class Slider : public Component {
 public:
  float value = 1;
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  Array<UiAction> onChange;
  // Moves the slider (clamped) and runs its actions.
  void move(float v);
  static void bind(ClassBuilder<Slider>& b);
};

class InputField : public Component {
 public:
  std::string text;
  std::string placeholder;
  int32_t characterLimit = 0;  // 0: no limit
  bool interactable = true;
  Array<UiAction> onEdit;
  // Sets the text as typing would (cut to the limit) and runs the actions.
  void type(const std::string& t);
  static void bind(ClassBuilder<InputField>& b);
};

}  // namespace engine
