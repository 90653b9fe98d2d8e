#pragma once
// Pressing controls as a player does, shared by the windowed client, the
// console and tests.
#include <string>

namespace engine {

class World;
class Object;
class Button;

namespace ui {

// A visible blocking panel drawn above `o` that covers its centre, or null.
Object* blockerOver(const World& w, const Object& o);
// Presses and releases the button on `o`. Empty on success, else why not
// (inactive, not interactable, under a blocking panel, no button).
std::string click(World& w, Object& o);
// The topmost pressable control at a point (reference pixels), or null.
Object* hit(const World& w, float x, float y);

}  // namespace ui
}  // namespace engine
