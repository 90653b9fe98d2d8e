#pragma once
// Draws the 3D view: every solid mesh instance near to far (buildings'
// fronts with their windows), the sky where they left room (its gradient,
// sun and clouds), then the see-through ones far to near, with sunlight, sky
// light and distance fog. Faces turned away from the camera are skipped, and
// round things small on screen use meshes with fewer faces. Particles go
// last, every one of them in a single instanced draw of camera-facing
// squares, soft at the edge, over what is already there. The light is the
// scene's daylight, from noon to dusk (client/Lighting).
//
// Below a scale of 1 the world is drawn into a smaller picture of its own
// (colour and depth) and stretched over the window, smoothly; what is drawn
// next (the controls, the texts) goes on at the window's own pixels.
#include <string>

#include "client/Gl.h"
#include "client/Lighting.h"
#include "client/SceneDraw.h"

namespace client {

class SceneRenderer {
 public:
  bool init(std::string& error);
  // Into the window's framebuffer of width x height, the world at `scale`
  // of its pixels each way (1: straight into the window).
  void draw(const SceneView& view, int width, int height, float scale = 1);
  // Colour of an empty screen (no camera): the menus' backdrop.
  static constexpr float kBackdrop[3] = {0.1f, 0.13f, 0.18f};

  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0, colors = 0, instances = 0;
    GLsizei count = 0;
  };

 private:
  // Instances are drawn in batches of one shape, detail and winding, and
  // one more for each patterned finish, in the order of `Pattern`.
  enum Pattern : int { kFacade, kCrossing, kShadow, kPatterns };
  static constexpr int kPatternBatch = static_cast<int>(Shape::Count) * 4;
  static constexpr int kBatches = kPatternBatch + kPatterns;
  static int batchOf(const MeshInstance& m);
  void drawInstances(const std::vector<MeshInstance>& list, bool transparent);
  void drawBatch(int batch);
  void drawParticles(const SceneView& v, const Mat4& viewProj);
  // Into the framebuffer bound, of width x height.
  void drawWorld(const SceneView& v, int width, int height);
  // Rows of sky drawn under the ground's far edge, for its edge's own pixels.
  static constexpr int kSkyMargin = 2;
  // The smaller picture the world is drawn into, made or resized to w x h.
  void fitTarget(int w, int h);
  struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  Target target_;
  GLuint program_ = 0, skyProgram_ = 0, skyVao_ = 0;
  // A program for each patterned finish, and where its uniforms are.
  struct PatternProgram {
    GLuint program = 0;
    GLint viewProj = -1, camPos = -1, fogDensity = -1;
  };
  PatternProgram patterns_[kPatterns];
  GLint uViewProj_ = -1, uCamPos_ = -1, uFogDensity_ = -1, uSkyInv_ = -1;
  // The light, the same in every program that takes it.
  struct LightUniforms {
    GLint sunDir = -1, sunColor = -1, skyLight = -1, groundLight = -1, fog = -1, windowsLit = -1, horizon = -1,
          zenith = -1, sunGlow = -1;
  };
  static LightUniforms lightUniformsOf(GLuint program);
  static void setLight(const LightUniforms& u, const Lighting& light);
  LightUniforms meshLight_, patternLight_[kPatterns], skyLight_, particleLight_;
  // Each shape in full detail and with fewer faces, for things small on screen.
  Mesh meshes_[static_cast<int>(Shape::Count)][2];
  std::vector<float> batches_[kBatches];  // per-instance data, kept between frames
  GLuint particleProgram_ = 0, particleVao_ = 0, particleCorners_ = 0, particleInstances_ = 0;
  GLint uParticleViewProj_ = -1, uParticleRight_ = -1, uParticleUp_ = -1, uParticleCamPos_ = -1,
        uParticleFog_ = -1;
  std::vector<float> particleData_;  // kept between frames
};

}  // namespace client
