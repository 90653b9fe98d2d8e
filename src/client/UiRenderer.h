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
  bool init(const Font& font, const icons::Atlas& icons, std::string& error);
  void draw(const UiBatch& batch, int width, int height);

 private:
  GLuint programs_[3] = {}, vao_ = 0, vbo_ = 0, atlas_ = 0;
  GLint uScreen_[3] = {-1, -1, -1};
  size_t capacity_ = 0;
};

}  // namespace client
