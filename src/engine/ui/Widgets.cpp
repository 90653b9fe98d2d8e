/*
 * Binds the widgets' fields to their content names and carries out the two edits, Slider::move and
 * InputField::type. Both store the limited value before running their actions, so an action
 * already reads the new one. Neither checks interactable itself.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace engine {

void Text::bind(ClassBuilder<Text>& b) {
  b.kind("text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("align", &Text::align);
}
ENGINE_REGISTER(Text)

void Image::bind(ClassBuilder<Image>& b) {
  b.kind("image")
      .field("color", &Image::color)
      .field("fillMethod", &Image::fillMethod)
      .field("icon", &Image::icon)
      .field("fill", &Image::fill_);
}
ENGINE_REGISTER(Image)

void Button::bind(ClassBuilder<Button>& b) {
  b.kind("button")
      .field("interactable", &Button::interactable)
      .field("onPress", &Button::onPress)
      .field("onDown", &Button::onDown)
      .field("onRelease", &Button::onRelease);
}
ENGINE_REGISTER(Button)

void Slider::move(float v) {
  // The ends are sorted first because std::clamp needs low <= high. With minValue 10 and maxValue
  // 0, a move to 12 stops at 10.
  value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  runActions(onChange);
}

void Slider::bind(ClassBuilder<Slider>& b) {
  b.kind("slider")
      .field("value", &Slider::value)
      .field("min", &Slider::minValue)
      .field("max", &Slider::maxValue)
      .field("interactable", &Slider::interactable)
      .field("onChange", &Slider::onChange);
}
ENGINE_REGISTER(Slider)

void InputField::type(const std::string& t) {
  text = t;
  // size() counts bytes. With a limit of 4, "abcé" has 5 bytes and text[4] is the second byte of
  // é, so n drops to 3 and "abc" stays. The size check also keeps text[n] within the string.
  if (characterLimit > 0 && static_cast<int>(text.size()) > characterLimit) {
    // Cut on a character boundary, never inside a UTF-8 sequence.
    size_t n = static_cast<size_t>(characterLimit);
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
  }
  runActions(onEdit);
}

void InputField::bind(ClassBuilder<InputField>& b) {
  b.kind("input")
      .field("text", &InputField::text)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onEdit", &InputField::onEdit);
}
ENGINE_REGISTER(InputField)

}  // namespace engine
