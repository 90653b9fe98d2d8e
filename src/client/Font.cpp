/*
 * Turns UTF-8 text into textured quads. load() reads a regular and an optional bold TrueType face
 * and bakes a fixed set of characters from both into one shared atlas at a single size; everything
 * after that scales those baked glyphs. measure() and layout() decode the text and advance a pen
 * by the same widths and kerning, so the wrapping and alignment worked out from the one fit the
 * quads placed by the other. Until load() succeeds, the text methods return fallback or empty
 * results.
 */
#include "client/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace client {

namespace {
constexpr float kBakeSize = 48.0f;  // pixels per em in the atlas
struct Range {
  int first, count;
};
// Latin with its accents, punctuation, the euro, arrows, a star and a tick.
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x2013, 20}, {0x20AC, 1}, {0x2190, 4}, {0x2605, 1}, {0x2713, 1}};
}  // namespace

// The stbtt_fontinfo points into `file` rather than copying it, so the bytes must stay unchanged
// for as long as `info` is used, kerning lookups included.
struct Font::Face {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, gap = 0;  // per em
  std::unordered_map<uint32_t, stbtt_packedchar> glyphs;
  std::unordered_map<uint32_t, int> index;  // codepoint -> glyph index, for kerning
};

Align alignFrom(const std::string& name) {
  if (name == "left") return Align::Left;
  if (name == "right") return Align::Right;
  return Align::Center;
}

// Constructor and destructor are defined here because Face is complete only in this file, and
// destroying the owned faces needs the full type.
Font::Font() = default;
Font::~Font() = default;

std::string Font::defaultPath(bool bold) {
  const char* env = std::getenv(bold ? "BUSGAME_FONT_BOLD" : "BUSGAME_FONT");
  if (env && *env) return env;
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The lead byte gives the length and the first bits, and each following byte adds six more: E2 82
// AC starts as 2, becomes 0x82, then 0x20AC, the euro. Malformed input yields U+FFFD instead of
// failing.
std::vector<uint32_t> Font::decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the string becomes one U+FFFD and ends the decoding.
    if (i + size_t(len) > s.size()) { out.push_back(0xFFFD); break; }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((n & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (n & 0x3F);
    }
    // Only the lead byte is skipped, so a valid character that follows a broken sequence is still
    // decoded.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

bool Font::load(const std::string& regular, const std::string& bold, std::string& error) {
  auto read = [](const std::string& path, Face& f) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    f.file.assign(std::istreambuf_iterator<char>(in), {});
    if (f.file.empty() || !stbtt_InitFont(&f.info, f.file.data(), stbtt_GetFontOffsetForIndex(f.file.data(), 0)))
      return false;
    int a, d, g;
    stbtt_GetFontVMetrics(&f.info, &a, &d, &g);
    // Scale for one pixel per em: the metrics stored with it become pixels when multiplied by a
    // font size.
    float em = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
    f.ascent = a * em;
    f.descent = d * em;
    f.gap = g * em;
    return true;
  };
  regular_ = std::make_unique<Face>();
  if (!read(regular, *regular_)) {
    error = "cannot read the font " + regular;
    regular_.reset();
    return false;
  }
  // A bold face that cannot be read is not an error: face() then gives the regular one for bold
  // text too.
  bold_ = std::make_unique<Face>();
  if (!read(bold, *bold_)) bold_.reset();

  atlasW_ = 2048;
  atlasH_ = 1024;
  // Both faces must fit in one atlas. The first try is 2048x1024, the second 2048x2048, each
  // starting again from a blank image and fresh glyph tables.
  for (int attempt = 0; attempt < 2; ++attempt) {
    atlas_.assign(size_t(atlasW_) * size_t(atlasH_), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), atlasW_, atlasH_, 0, 1, nullptr)) break;
    bool ok = true;
    for (Face* f : {regular_.get(), bold_.get()}) {
      if (!f) continue;
      f->glyphs.clear();
      for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(size_t(r.count));
        // STBTT_POINT_SIZE makes the size count per em instead of from ascent to descent, which is
        // what lets layout scale glyphs by size / kBakeSize alongside the per-em metrics.
        if (!stbtt_PackFontRange(&pc, f->file.data(), 0, STBTT_POINT_SIZE(kBakeSize), r.first, r.count, chars.data()))
          ok = false;
        for (int i = 0; i < r.count; ++i) {
          uint32_t cp = uint32_t(r.first + i);
          f->glyphs[cp] = chars[size_t(i)];
          f->index[cp] = stbtt_FindGlyphIndex(&f->info, int(cp));
        }
      }
    }
    stbtt_PackEnd(&pc);
    if (ok) {
      loaded_ = true;
      return true;
    }
    atlasH_ *= 2;  // did not fit: try a taller atlas
  }
  error = "cannot pack the font atlas";
  return false;
}

// Dereferences regular_ unchecked, so lineHeight, measure and layout test loaded_ before calling
// it.
const Font::Face& Font::face(bool bold) const { return bold && bold_ ? *bold_ : *regular_; }

float Font::lineHeight(float size, bool bold) const {
  if (!loaded_) return size * 1.2f;
  const Face& f = face(bold);
  // Descent is negative below the baseline, so subtracting it adds height: ascent 0.9, descent
  // -0.2 and no gap give 22 pixels at size 20.
  return (f.ascent - f.descent + f.gap) * size;
}

namespace {
const stbtt_packedchar* glyphOf(const std::unordered_map<uint32_t, stbtt_packedchar>& g, uint32_t cp) {
  auto it = g.find(cp);
  // A character outside the baked ranges is drawn and measured as '?'.
  if (it == g.end()) it = g.find('?');
  return it == g.end() ? nullptr : &it->second;
}
}  // namespace

float Font::measure(const std::string& utf8, float size, bool bold) const {
  if (!loaded_) return 0;
  const Face& f = face(bold);
  float k = size / kBakeSize, w = 0;
  auto cps = decodeUtf8(utf8);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (const stbtt_packedchar* g = glyphOf(f.glyphs, cps[i])) w += g->xadvance * k;
    if (i + 1 < cps.size()) {
      // Kerning looks up the original codepoints, so a pair with a character that was not baked
      // gets none, even though '?' stands in for it.
      auto a = f.index.find(cps[i]), b = f.index.find(cps[i + 1]);
      if (a != f.index.end() && b != f.index.end())
        w += stbtt_GetGlyphKernAdvance(&f.info, a->second, b->second) * stbtt_ScaleForMappingEmToPixels(&f.info, size);
    }
  }
  return w;
}

TextLayout Font::layout(const std::string& utf8, float size, const engine::Rect& box, Align align, bool bold,
                        bool wrap, float minScale) const {
  TextLayout out;
  if (!loaded_ || utf8.empty() || size <= 0) return out;
  const Face& f = face(bold);

  // Split into paragraphs and words (spaces kept with the word before them).
  std::vector<std::vector<std::string>> paragraphs(1);
  std::string word;
  for (char c : utf8) {
    if (c == '\n') {
      if (!word.empty()) paragraphs.back().push_back(word);
      word.clear();
      paragraphs.emplace_back();
    } else {
      word += c;
      if (c == ' ') {
        paragraphs.back().push_back(word);
        word.clear();
      }
    }
  }
  if (!word.empty()) paragraphs.back().push_back(word);

  auto trimRight = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  std::vector<std::string> lines;
  float s = size;
  // Wraps the text at size s, then shrinks by 8% and wraps again while it does not fit.
  for (int attempt = 0; attempt < 12; ++attempt) {
    lines.clear();
    bool tooWide = false;
    for (auto& words : paragraphs) {
      std::string line;
      for (auto& wd : words) {
        std::string candidate = line + wd;
        // Trailing spaces do not count towards the width. A word too wide for the box still gets a
        // line to itself, and the width test below then asks for a smaller size.
        if (wrap && !line.empty() && measure(trimRight(candidate), s, bold) > box.w) {
          lines.push_back(trimRight(line));
          line = wd;
        } else {
          line = candidate;
        }
      }
      lines.push_back(trimRight(line));
    }
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, measure(l, s, bold));
    tooWide = widest > box.w * 1.02f;
    // Several lines may overrun the box height by a tenth, a single line by 60%: in a box 20 high,
    // two lines may total 22, while one alone may be 32 tall.
    bool tooTall = lines.size() * lineHeight(s, bold) > box.h * 1.1f && lines.size() > 1;
    tooTall = tooTall || lineHeight(s, bold) > box.h * 1.6f;
    // Stops before going under the smallest allowed size, even if the text still does not fit:
    // from 40 with minScale 0.8 it tries 36.8 and 33.9, as 31.1 would be below 32.
    if ((!tooWide && !tooTall) || s * 0.92f < size * minScale) break;
    s *= 0.92f;
  }

  float lh = lineHeight(s, bold);
  float total = lh * static_cast<float>(lines.size());
  // Centres the block vertically; text taller than the box spills equally above and below.
  float top = box.y + (box.h - total) * 0.5f;
  float k = s / kBakeSize;
  out.size = s;
  out.lines = static_cast<int>(lines.size());
  out.height = total;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = measure(lines[li], s, bold);
    out.width = std::max(out.width, w);
    float x = align == Align::Left ? box.x : align == Align::Right ? box.x + box.w - w : box.x + (box.w - w) * 0.5f;
    float baseline = top + f.ascent * s + lh * static_cast<float>(li);
    auto cps = decodeUtf8(lines[li]);
    for (size_t i = 0; i < cps.size(); ++i) {
      const stbtt_packedchar* g = glyphOf(f.glyphs, cps[i]);
      if (!g) continue;
      // Glyphs with no pixels, such as the space, get no quad but still move the pen.
      if (g->x1 > g->x0) {
        GlyphQuad q;
        q.x0 = x + g->xoff * k;
        q.y0 = baseline + g->yoff * k;
        q.x1 = x + g->xoff2 * k;
        q.y1 = baseline + g->yoff2 * k;
        q.u0 = g->x0 / static_cast<float>(atlasW_);
        q.v0 = g->y0 / static_cast<float>(atlasH_);
        q.u1 = g->x1 / static_cast<float>(atlasW_);
        q.v1 = g->y1 / static_cast<float>(atlasH_);
        out.quads.push_back(q);
      }
      x += g->xadvance * k;
      if (i + 1 < cps.size()) {
        auto a = f.index.find(cps[i]), b = f.index.find(cps[i + 1]);
        if (a != f.index.end() && b != f.index.end())
          x += stbtt_GetGlyphKernAdvance(&f.info, a->second, b->second) * stbtt_ScaleForMappingEmToPixels(&f.info, s);
      }
    }
  }
  return out;
}

}  // namespace client
