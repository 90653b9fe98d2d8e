#pragma once
// Draws a UiBatch in one go over the 3D view.
#include <string>

#include "client/Font.h"
#include "client/Gl.h"
#include "client/Icons.h"
#include "client/UiDraw.h"

namespace client {

class UiRenderer {
 public:
  static constexpr int kPrograms = 4;  // plain, textured, full, rounded without a fill
  bool init(const Font& font, const icons::Atlas& icons, std::string& error);
  void draw(const UiBatch& batch, int width, int height);

 private:
  GLuint programs_[kPrograms] = {}, vao_ = 0, vbo_ = 0, atlas_ = 0;
  GLint uScreen_[kPrograms] = {-1, -1, -1, -1};
  size_t capacity_ = 0;
};

}  // namespace client
