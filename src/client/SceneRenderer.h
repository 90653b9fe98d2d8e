#pragma once
// Draws the 3D view: a sky, then every mesh instance with sunlight, sky
// light and distance fog, see-through ones last.
#include <string>

#include "client/Gl.h"
#include "client/SceneDraw.h"

namespace client {

class SceneRenderer {
 public:
  bool init(std::string& error);
  void draw(const SceneView& view, int width, int height);
  // Colour of an empty screen (no camera): the menus' backdrop.
  static constexpr float kBackdrop[3] = {0.1f, 0.13f, 0.18f};

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei count = 0;
  };
  void drawInstances(const std::vector<MeshInstance>& list, bool transparent);
  GLuint program_ = 0, skyProgram_ = 0, skyVao_ = 0;
  GLint uViewProj_ = -1, uCamPos_ = -1, uFogDensity_ = -1, uSkyInv_ = -1;
  Mesh meshes_[static_cast<int>(Shape::Count)];
  std::vector<float> scratch_;
};

}  // namespace client
