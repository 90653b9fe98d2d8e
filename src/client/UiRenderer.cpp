#include "client/UiRenderer.h"

namespace client {

namespace {
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vSize;
flat out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vSize = aSize;
  vParams = aParams;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vSize;
flat in vec4 vParams;
uniform sampler2D uFont;
uniform sampler2D uIcons;
out vec4 fragColor;
float roundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - (halfSize - vec2(r));
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  int mode = int(vParams.x + 0.5);
  int fill = int(vParams.z + 0.5);
  float amount = vParams.w;
  if (mode != 3) {
    if (fill == 1 && vLocal.x > amount) discard;
    if (fill == 2 && 1.0 - vLocal.y > amount) discard;
    if (fill == 3) {
      vec2 d = vLocal - vec2(0.5);
      float a = atan(d.x, -d.y) / 6.2831853;
      if (a < 0.0) a += 1.0;
      if (a > amount) discard;
    }
  }
  float alpha = 1.0;
  if (mode == 0 || mode == 3) {
    vec2 p = (vLocal - vec2(0.5)) * vSize;
    float r = min(vParams.y, 0.5 * min(vSize.x, vSize.y));
    float d = roundedBox(p, vSize * 0.5, r);
    alpha = clamp(0.5 - d, 0.0, 1.0);
    if (mode == 3) alpha *= clamp(0.5 + d + amount, 0.0, 1.0);
  } else if (mode == 1) {
    alpha = texture(uFont, vUv).r;
  } else {
    alpha = texture(uIcons, vUv).r;
  }
  fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

GLuint texture(int w, int h, const std::vector<uint8_t>& data) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data.empty() ? nullptr : data.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}
}  // namespace

bool UiRenderer::init(const Font& font, const icons::Atlas& icons, std::string& error) {
  program_ = gl::program(kVs, kFs, error);
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uFont"), 0);
  glUniform1i(glGetUniformLocation(program_, "uIcons"), 1);
  std::vector<uint8_t> none(4, 0);
  fontTex_ = font.loaded() ? texture(font.atlasWidth(), font.atlasHeight(), font.atlas()) : texture(2, 2, none);
  iconTex_ = texture(icons.width, icons.height, icons.coverage);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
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

void UiRenderer::draw(const UiBatch& batch, int width, int height) {
  if (batch.vertices.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, float(width), float(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, iconTex_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = batch.vertices.size() * sizeof(float);
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), batch.vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.vertices.size() / kUiVertexFloats));
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
}

}  // namespace client
