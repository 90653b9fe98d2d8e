#pragma once
// Builds this frame's user interface as one list of quads: panels, images
// (symbols, fill amounts), buttons with their pressed and disabled looks,
// sliders, input fields, texts, the keyboard focus, the simulated adverts
// and the on-screen keyboard. In window pixels; no OpenGL here.
#include <string>
#include <unordered_map>
#include <vector>

#include "client/Font.h"
#include "client/Icons.h"
#include "client/ScreenMap.h"
#include "engine/reflect/Codec.h"

namespace engine {
class World;
class Object;
class Minimap;
}  // namespace engine

namespace client {

class UiInput;

enum class QuadMode { Solid = 0, Glyph = 1, Icon = 2, Border = 3 };
enum class Fill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };
Fill fillFrom(const std::string& method);

// x y u v r g b a localX localY width height mode radius fill amount
constexpr int kUiVertexFloats = 16;

struct UiBatch {
  std::vector<float> vertices;
  int quads() const { return static_cast<int>(vertices.size() / (6 * kUiVertexFloats)); }
  void clear() { vertices.clear(); }
  // A quad in window pixels. `extra` is the fill amount, or a border's width.
  void quad(const engine::Rect& r, engine::Color c, QuadMode mode, float radius = 0, Fill fill = Fill::None,
            float extra = 1, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1, float degrees = 0);
};

class UiPainter {
 public:
  UiPainter(const Font& font, const icons::Atlas& icons) : font_(font), icons_(icons) {}

  // `seconds` drives blinking carets.
  void build(const engine::World& w, const UiInput& input, const ScreenMap& map, double seconds, UiBatch& out);

  // Helpers, in window pixels.
  void text(UiBatch& out, const std::string& s, float size, const engine::Rect& box, Align align, engine::Color c,
            bool bold, bool shadow = false);
  void icon(UiBatch& out, const std::string& name, const engine::Rect& r, engine::Color c, Fill fill = Fill::None,
            float amount = 1, float degrees = 0);

 private:
  struct Look {
    float shade = 1;   // multiplies colours
    float alpha = 1;
    bool grey = false;
  };
  void object(const engine::Object& o, Look look);
  // A minimap's line in its rect `r` (window pixels), clipped to it.
  void mapLine(const engine::Minimap& m, const engine::Rect& r, Look look);
  void adverts();
  void keyboard();
  engine::Color apply(engine::Color c, const Look& l) const;
  engine::Rect win(const engine::Rect& ref) const { return map_.toWin(ref); }

  const Font& font_;
  const icons::Atlas& icons_;
  std::unordered_map<std::string, TextLayout> cache_;

  // During build():
  engine::World* world_ = nullptr;  // read only; its accessors are not const
  const UiInput* input_ = nullptr;
  ScreenMap map_;
  double seconds_ = 0;
  UiBatch* out_ = nullptr;
};

}  // namespace client
