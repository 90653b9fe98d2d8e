#pragma once
// Draws the 3D view: every solid mesh instance near to far, the sky where
// they left room, then the see-through ones far to near, with sunlight, sky
// light and distance fog. Faces turned away from the camera are skipped, and
// round things small on screen use meshes with fewer faces. Particles go
// last, every one of them in a single instanced draw of camera-facing
// squares, soft at the edge, over what is already there.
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

  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei count = 0;
  };

 private:
  // Instances are drawn in batches of one shape, detail and winding.
  static constexpr int kBatches = static_cast<int>(Shape::Count) * 4;
  static int batchOf(const MeshInstance& m);
  void drawInstances(const std::vector<MeshInstance>& list, bool transparent);
  void drawBatch(int batch);
  void drawParticles(const SceneView& v, const Mat4& viewProj);
  GLuint program_ = 0, skyProgram_ = 0, skyVao_ = 0;
  GLint uViewProj_ = -1, uCamPos_ = -1, uFogDensity_ = -1, uSkyInv_ = -1;
  // Each shape in full detail and with fewer faces, for things small on screen.
  Mesh meshes_[static_cast<int>(Shape::Count)][2];
  std::vector<float> batches_[kBatches];  // per-instance data, kept between frames
  GLuint particleProgram_ = 0, particleVao_ = 0, particleCorners_ = 0, particleInstances_ = 0;
  GLint uParticleViewProj_ = -1, uParticleRight_ = -1, uParticleUp_ = -1, uParticleCamPos_ = -1,
        uParticleFog_ = -1;
  std::vector<float> particleData_;  // kept between frames
};

}  // namespace client
