/*
 * Paints the user interface as textured triangles with OpenGL, from a list of quads already laid
 * out in pixels with y growing downwards. init builds four shader programs that share one vertex
 * shader, packs glyphs, symbols and a white patch into a single texture and records the vertex
 * layout; it has to succeed before draw is called, with the GL context current for both. draw
 * uploads the whole batch, then walks it in order, and kindOf picks the cheapest program that can
 * show each quad. The float offsets in init, kindOf and the vertex shader describe the same vertex
 * and must change together.
 */
#include "client/UiRenderer.h"

#include <algorithm>
#include <vector>

namespace client {

namespace {
// One atlas holds the font (top), the symbols (below it) and a white patch
// for plain shapes, so every quad takes one texture read and no branches:
// software renderers run both sides of a branch.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
uniform vec2 uFontScale;
uniform vec4 uIconRect;   // scale xy, offset zw
uniform vec2 uWhite;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vSize;
flat out vec4 vShape;     // radius, solid (0/1), border width, fill amount
flat out vec4 vFill;      // none, horizontal, vertical, radial (one of them 1)
void main() {
  int mode = int(aParams.x + 0.5);
  int fill = int(aParams.z + 0.5);
  bool solid = mode == 0 || mode == 3;
  vUv = mode == 1 ? aUv * uFontScale : mode == 2 ? aUv * uIconRect.xy + uIconRect.zw : uWhite;
  vColor = aColor;
  vLocal = aLocal;
  vSize = aSize;
  vShape = vec4(aParams.y, solid ? 1.0 : 0.0, mode == 3 ? aParams.w : 0.0, mode == 3 ? 1.0 : aParams.w);
  vFill = vec4(fill == 0 ? 1.0 : 0.0, fill == 1 ? 1.0 : 0.0, fill == 2 ? 1.0 : 0.0, fill == 3 ? 1.0 : 0.0);
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// d is the distance to the rounded outline in pixels, negative inside. A border keeps only the
// band next to the outline: with width 2, a pixel at d = -1 gives 1.5 and shows, one at d = -3
// gives -0.5 and vanishes. The radial fill compares the angle with the amount, so 0.25 shows the
// top right quarter.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vSize;
flat in vec4 vShape;
flat in vec4 vFill;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float tex = texture(uAtlas, vUv).r;
  // Rounded box of the quad, antialiased over a pixel.
  vec2 p = (vLocal - vec2(0.5)) * vSize;
  float r = min(vShape.x, 0.5 * min(vSize.x, vSize.y));
  vec2 q = abs(p) - (vSize * 0.5 - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float box = mix(1.0, clamp(0.5 - d, 0.0, 1.0), vShape.y);
  float border = mix(1.0, clamp(0.5 + d + vShape.z, 0.0, 1.0), step(0.001, vShape.z));
  // Fill: the part of the quad shown.
  vec2 c = vLocal - vec2(0.5);
  // Clockwise from the top, 0..1 (a cheap atan2).
  float ax = abs(c.x), ay = abs(c.y);
  float t = min(ax, ay) / max(max(ax, ay), 1e-6);
  float s2 = t * t;
  float ang = ((-0.0464964749 * s2 + 0.15931422) * s2 - 0.327622764) * s2 * t + t;
  ang = ay > ax ? ang : 1.5707963 - ang;   // angle from the vertical axis
  ang = c.y < 0.0 ? ang : 3.14159265 - ang;
  ang = c.x >= 0.0 ? ang : 6.2831853 - ang;
  float amount = vShape.w;
  float shown = vFill.x + vFill.y * step(vLocal.x, amount) + vFill.z * step(1.0 - vLocal.y, amount) +
                vFill.w * step(ang / 6.2831853, amount);
  fragColor = vec4(vColor.rgb, vColor.a * tex * box * border * shown);
}
)";

// Cheaper shaders for the common quads: plain rectangles, and glyphs or
// symbols without a fill.
const char* kPlainFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Rounded boxes and borders that show whole (no fill): the full shader
// without the fill's angle, which every button's and panel's pixels paid for.
const char* kRoundedFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vSize;
flat in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float tex = texture(uAtlas, vUv).r;
  vec2 p = (vLocal - vec2(0.5)) * vSize;
  float r = min(vShape.x, 0.5 * min(vSize.x, vSize.y));
  vec2 q = abs(p) - (vSize * 0.5 - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float box = mix(1.0, clamp(0.5 - d, 0.0, 1.0), vShape.y);
  float border = mix(1.0, clamp(0.5 + d + vShape.z, 0.0, 1.0), step(0.001, vShape.z));
  fragColor = vec4(vColor.rgb, vColor.a * tex * box * border);
}
)";

const char* kTexturedFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

GLuint texture(int w, int h, const std::vector<uint8_t>& data) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are packed one byte per texel. With the default alignment of 4, a width that is not a
  // multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data.empty() ? nullptr : data.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The mipmaps are made from level 0, so this has to follow the upload; the minifying filter
  // needs them.
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}
}  // namespace

bool UiRenderer::init(const Font& font, const icons::Atlas& icons, std::string& error) {
  programs_[0] = gl::program(kVs, kPlainFs, error);
  programs_[1] = gl::program(kVs, kTexturedFs, error);
  programs_[2] = gl::program(kVs, kFs, error);
  programs_[3] = gl::program(kVs, kRoundedFs, error);
  if (!programs_[0] || !programs_[1] || !programs_[2] || !programs_[3]) return false;
  // The combined atlas: font, then symbols, then a white patch.
  int fw = font.loaded() ? font.atlasWidth() : 0, fh = font.loaded() ? font.atlasHeight() : 0;
  // For a 512x512 font and 256x64 symbols the atlas is 512x584: symbols from row 512, white from
  // row 576. Without a loaded font fh is 0, the symbols start at row 0 and the font's pixels are
  // never read.
  int w = std::max({fw, icons.width, 8}), h = fh + icons.height + 8;
  std::vector<uint8_t> atlas(size_t(w) * size_t(h), 0);
  for (int y = 0; y < fh; ++y)
    std::copy_n(&font.atlas()[size_t(y) * size_t(fw)], fw, &atlas[size_t(y) * size_t(w)]);
  for (int y = 0; y < icons.height; ++y)
    std::copy_n(&icons.coverage[size_t(y) * size_t(icons.width)], icons.width, &atlas[size_t(fh + y) * size_t(w)]);
  for (int y = h - 8; y < h; ++y) std::fill_n(&atlas[size_t(y) * size_t(w)], 8, uint8_t(255));
  atlas_ = texture(w, h, atlas);
  // The same calls serve all four programs: a uniform that a program lacks has location -1, which
  // GL ignores.
  for (int i = 0; i < kPrograms; ++i) {
    GLuint p = programs_[i];
    glUseProgram(p);
    uScreen_[i] = glGetUniformLocation(p, "uScreen");
    glUniform1i(glGetUniformLocation(p, "uAtlas"), 0);
    glUniform2f(glGetUniformLocation(p, "uFontScale"), float(fw) / float(w), float(fh) / float(h));
    glUniform4f(glGetUniformLocation(p, "uIconRect"), float(icons.width) / float(w), float(icons.height) / float(h), 0.0f,
                float(fh) / float(h));
    // The middle of the 8x8 patch, so linear filtering blends white texels only.
    glUniform2f(glGetUniformLocation(p, "uWhite"), 4.0f / float(w), (float(h) - 4.0f) / float(h));
  }

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // glVertexAttribPointer stores the buffer bound at that moment in the vertex array, so the
  // buffer is bound before the attributes are set.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kUiVertexFloats * sizeof(float);
  auto attr = [&](GLuint loc, GLint n, int offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(offset) * sizeof(float)));
  };
  attr(0, 2, 0);
  attr(1, 2, 2);
  attr(2, 4, 4);
  attr(3, 2, 8);
  attr(4, 2, 10);
  attr(5, 4, 12);
  glBindVertexArray(0);
  return true;
}

namespace {
// Which shader a quad needs: 0 plain, 1 textured, 2 the full one, 3 the
// full one without a fill; + kPrograms when it is see-through (drawn blended).
int kindOf(const float* v) {
  // Only the quad's first vertex is read, so all six must agree on mode, fill and radius, and the
  // first one's alpha decides for a plain quad.
  int mode = int(v[12] + 0.5f), fill = int(v[14] + 0.5f);
  float radius = v[13], alpha = v[7];
  int k = 2;
  if (fill == 0 && mode == 0 && radius < 0.5f) k = 0;
  else if (fill == 0 && (mode == 1 || mode == 2)) k = 1;
  else if (fill == 0) k = 3;
  // Shaders other than the plain one lower alpha at edges or by coverage, so they blend even at
  // full alpha. An opaque rectangle gives 0, the same at half alpha 4, a glyph 5, a rounded button
  // 7.
  bool blend = k != 0 || alpha < 0.999f;
  return k + (blend ? UiRenderer::kPrograms : 0);
}
}  // namespace

void UiRenderer::draw(const UiBatch& batch, int width, int height) {
  if (batch.vertices.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Alpha has its own factors so that an opaque target stays opaque: half alpha over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = batch.vertices.size() * sizeof(float);
  // Grows to twice the need, so slowly growing batches seldom reallocate: 10000 bytes reserve
  // 20000, which then also hold a batch of 15000.
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), batch.vertices.data());
  // Uniforms belong to a program, so each one needs the current size.
  for (int i = 0; i < kPrograms; ++i) {
    glUseProgram(programs_[i]);
    glUniform2f(uScreen_[i], float(width), float(height));
  }
  // Runs of quads that share a shader, in drawing order.
  const int quads = batch.quads();
  const int stride = 6 * kUiVertexFloats;
  int start = 0, current = quads ? kindOf(&batch.vertices[0]) : 0;
  // Draws quads start up to, but not including, end. Kinds 0, 0, 5, 5, 0 take three draws; joining
  // the outer runs would put the last quad beneath the ones it should cover.
  auto flush = [&](int end) {
    if (end <= start) return;
    if (current >= kPrograms) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glUseProgram(programs_[current % kPrograms]);
    glDrawArrays(GL_TRIANGLES, start * 6, (end - start) * 6);
  };
  for (int q = 1; q < quads; ++q) {
    int k = kindOf(&batch.vertices[size_t(q) * size_t(stride)]);
    if (k != current) {
      // Comes before start and current change, because the lambda reads both by reference.
      flush(q);
      start = q;
      current = k;
    }
  }
  // The loop flushes only when the kind changes, so the last run is still waiting here.
  flush(quads);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace client
