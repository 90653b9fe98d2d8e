#pragma once
// Text in a real font: DejaVu Sans (regular and bold) rasterised once into
// a coverage atlas, and text laid out into glyph quads inside a box: words
// wrapped, shrunk to fit when too long, aligned left/centre/right and
// centred vertically.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiRect.h"

namespace client {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down
  float u0, v0, u1, v1;  // atlas coordinates
};

enum class Align { Left, Center, Right };
Align alignFrom(const std::string& name);

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float size = 0;   // the font size used, after any shrinking
  int lines = 0;
  float width = 0;  // of the widest line
  float height = 0;
};

class Font {
 public:
  Font();
  ~Font();
  // The fonts to use: BUSGAME_FONT / BUSGAME_FONT_BOLD if set, else DejaVu Sans.
  static std::string defaultPath(bool bold);
  // Reads the font files and rasterises the atlas. False (and `error`) when
  // the regular font cannot be read; a missing bold face falls back to it.
  bool load(const std::string& regular, const std::string& bold, std::string& error);
  bool loaded() const { return loaded_; }

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }

  // Width in pixels of one line of text at `size` pixels per em.
  float measure(const std::string& utf8, float size, bool bold = false) const;
  float lineHeight(float size, bool bold = false) const;
  // Lays text out in `box` (pixels). `minScale` bounds the shrinking.
  TextLayout layout(const std::string& utf8, float size, const engine::Rect& box, Align align, bool bold = false,
                    bool wrap = true, float minScale = 0.45f) const;

  static std::vector<uint32_t> decodeUtf8(const std::string& s);

 private:
  struct Face;
  const Face& face(bool bold) const;
  std::unique_ptr<Face> regular_, bold_;
  std::vector<uint8_t> atlas_;
  int atlasW_ = 0, atlasH_ = 0;
  bool loaded_ = false;
};

}  // namespace client
