#include "client/SceneRenderer.h"

#include "client/Meshes.h"

#include <cmath>
#include <vector>

namespace client {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in float aEmissive;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec3 vToEye;
out vec4 vColor;
const vec3 kSun = normalize(vec3(0.45, 0.8, 0.35));
const vec3 kSunColor = vec3(1.0, 0.96, 0.88);
const vec3 kSkyLight = vec3(0.52, 0.6, 0.72);
const vec3 kGroundLight = vec3(0.32, 0.3, 0.26);
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 c = aColor.rgb;
  if (aEmissive < 0.5) {
    // Flat shapes: light per corner (both faces of thin things are lit alike).
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    float sun = abs(dot(n, kSun)) * (dot(n, kSun) > 0.0 ? 1.0 : 0.25);
    vec3 ambient = mix(kGroundLight, kSkyLight, n.y * 0.5 + 0.5);
    c = c * (ambient + kSunColor * sun * 0.75);
  }
  vColor = vec4(c, aColor.a);
  vToEye = world.xyz - uCamPos;
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vToEye;
in vec4 vColor;
uniform float uFogDensity;
out vec4 fragColor;
const vec3 kFog = vec3(0.72, 0.82, 0.92);
void main() {
  float dd = dot(vToEye, vToEye) * uFogDensity * uFogDensity;
  fragColor = vec4(mix(vColor.rgb, kFog, 1.0 - exp(-dd)), vColor.a);
}
)";

// The sky, drawn where nothing else was (at the far end of the depth range).
const char* kSkyVs = R"(#version 330 core
uniform mat4 uInv;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 a = uInv * vec4(p, -1.0, 1.0);
  vec4 b = uInv * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec3 vDir;
out vec4 fragColor;
void main() {
  float up = normalize(vDir).y;
  vec3 horizon = vec3(0.72, 0.82, 0.92);
  vec3 zenith = vec3(0.3, 0.52, 0.85);
  fragColor = vec4(mix(horizon, zenith, clamp(up * 1.6, 0.0, 1.0)), 1.0);
}
)";

// A particle: a square facing the camera, round and soft inside it.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCamPos;
out vec2 vAt;
out vec4 vColor;
out vec3 vToEye;
void main() {
  vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
  vAt = aCorner * 2.0;
  vColor = aColor;
  vToEye = world - uCamPos;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kParticleFs = R"(#version 330 core
in vec2 vAt;
in vec4 vColor;
in vec3 vToEye;
uniform float uFogDensity;
out vec4 fragColor;
const vec3 kFog = vec3(0.72, 0.82, 0.92);
void main() {
  float edge = 1.0 - smoothstep(0.35, 1.0, length(vAt));
  if (edge <= 0.0) discard;
  float dd = dot(vToEye, vToEye) * uFogDensity * uFogDensity;
  fragColor = vec4(mix(vColor.rgb, kFog, 1.0 - exp(-dd)), vColor.a * edge);
}
)";

constexpr int kInstanceFloats = 16 + 9 + 4 + 1;
constexpr int kParticleFloats = 4 + 4;  // centre and size, colour

// One shape's corners in a buffer, with room for per-instance attributes.
void upload(SceneRenderer::Mesh& m, const meshes::MeshData& data) {
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  const std::vector<float>& vertices = data.vertices;
  const std::vector<uint32_t>& indices = data.indices;
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  static_assert(sizeof(GLuint) == sizeof(uint32_t));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  m.count = GLsizei(indices.size());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  auto attr = [&](GLuint loc, GLint n, int offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(offset) * sizeof(float)));
    glVertexAttribDivisor(loc, 1);
  };
  for (int c = 0; c < 4; ++c) attr(GLuint(2 + c), 4, c * 4);
  for (int c = 0; c < 3; ++c) attr(GLuint(6 + c), 3, 16 + c * 3);
  attr(9, 4, 25);
  attr(10, 1, 29);
}

}  // namespace

bool SceneRenderer::init(std::string& error) {
  program_ = gl::program(kMeshVs, kMeshFs, error);
  if (!program_) return false;
  skyProgram_ = gl::program(kSkyVs, kSkyFs, error);
  if (!skyProgram_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uCamPos_ = glGetUniformLocation(program_, "uCamPos");
  uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");
  uSkyInv_ = glGetUniformLocation(skyProgram_, "uInv");
  glGenVertexArrays(1, &skyVao_);

  for (int i = 0; i < static_cast<int>(Shape::Count); ++i) {
    upload(meshes_[i][0], meshes::build(Shape(i), false));
    upload(meshes_[i][1], meshes::build(Shape(i), true));
  }

  particleProgram_ = gl::program(kParticleVs, kParticleFs, error);
  if (!particleProgram_) return false;
  uParticleViewProj_ = glGetUniformLocation(particleProgram_, "uViewProj");
  uParticleRight_ = glGetUniformLocation(particleProgram_, "uRight");
  uParticleUp_ = glGetUniformLocation(particleProgram_, "uUp");
  uParticleCamPos_ = glGetUniformLocation(particleProgram_, "uCamPos");
  uParticleFog_ = glGetUniformLocation(particleProgram_, "uFogDensity");
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  // The square's corners, as a strip.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenBuffers(1, &particleCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &particleInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  const GLsizei stride = kParticleFloats * sizeof(float);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

void SceneRenderer::drawParticles(const SceneView& v, const Mat4& viewProj) {
  if (v.particles.empty()) return;
  particleData_.clear();
  for (const ParticleInstance& p : v.particles)
    particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                               p.color.b, p.color.a});
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(uParticleViewProj_, 1, GL_FALSE, viewProj.m);
  glUniform3f(uParticleRight_, v.cameraRight.x, v.cameraRight.y, v.cameraRight.z);
  glUniform3f(uParticleUp_, v.cameraUp.x, v.cameraUp.y, v.cameraUp.z);
  glUniform3f(uParticleCamPos_, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
  glUniform1f(uParticleFog_, fogDensityFor(v.farClip));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)), particleData_.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(v.particles.size()));
}

void SceneRenderer::drawInstances(const std::vector<MeshInstance>& list, bool transparent) {
  // One instanced draw per batch (shape, detail, mirrored); see-through
  // instances keep their far-to-near order by drawing consecutive runs of one batch.
  size_t i = 0;
  while (i < list.size()) {
    size_t j = transparent ? i : list.size();
    while (transparent && j < list.size() && batchOf(list[j]) == batchOf(list[i])) ++j;
    for (auto& b : batches_) b.clear();
    for (size_t k = i; k < j; ++k) {
      const MeshInstance& m = list[k];
      std::vector<float>& b = batches_[size_t(batchOf(m))];
      b.insert(b.end(), m.model.m, m.model.m + 16);
      b.insert(b.end(), m.normal, m.normal + 9);
      b.insert(b.end(), {m.color.r, m.color.g, m.color.b, m.color.a, m.emissive ? 1.0f : 0.0f});
    }
    for (int batch = 0; batch < kBatches; ++batch)
      if (!batches_[size_t(batch)].empty()) drawBatch(batch);
    i = j;
  }
}

int SceneRenderer::batchOf(const MeshInstance& m) {
  return static_cast<int>(m.shape) * 4 + (m.coarse ? 1 : 0) + (m.mirrored ? 2 : 0);
}

void SceneRenderer::drawBatch(int batch) {
  const std::vector<float>& data = batches_[size_t(batch)];
  const Shape shape = Shape(batch / 4);
  const bool coarse = batch & 1, mirrored = batch & 2;
  Mesh& mesh = meshes_[static_cast<int>(shape)][coarse ? 1 : 0];
  // The view turns the world's handedness over, so outside faces wind
  // clockwise on screen (and counter-clockwise for mirrored things). Planes
  // show both sides.
  glFrontFace(mirrored ? GL_CCW : GL_CW);
  if (shape == Shape::Plane) glDisable(GL_CULL_FACE);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, GLsizei(data.size() / kInstanceFloats));
  if (shape == Shape::Plane) glEnable(GL_CULL_FACE);
}

void SceneRenderer::draw(const SceneView& v, int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  if (!v.hasCamera) {
    glClearColor(kBackdrop[0], kBackdrop[1], kBackdrop[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  gl::clearDepth(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  Mat4 vp = v.projection * v.view;

  // Sky: the whole screen, at the far end of the depth range.
  Mat4 inv;
  {
    // Inverse of the view-projection, by the adjugate (Gauss-Jordan on 4x4).
    float a[4][8];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? vp.at(r, c) : (c - 4 == r ? 1.0f : 0.0f);
    for (int c = 0; c < 4; ++c) {
      int p = c;
      for (int r = c + 1; r < 4; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[p][k]);
      float d = a[c][c];
      if (std::fabs(d) < 1e-12f) d = 1e-12f;
      for (int k = 0; k < 8; ++k) a[c][k] /= d;
      for (int r = 0; r < 4; ++r)
        if (r != c) {
          float f = a[r][c];
          for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) inv.at(r, c) = a[r][c + 4];
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Faces turned away are skipped (half the work for the closed shapes).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, vp.m);
  glUniform3f(uCamPos_, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
  glUniform1f(uFogDensity_, fogDensityFor(v.farClip));
  glDepthMask(GL_TRUE);
  drawInstances(v.opaque, false);

  // The sky fills what the solid things left, without writing depth.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(uSkyInv_, 1, GL_FALSE, inv.m);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glUseProgram(program_);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  drawInstances(v.transparent, true);
  glDisable(GL_CULL_FACE);
  // Puffs of dust and smoke over everything, hidden by what stands in front.
  drawParticles(v, vp);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace client
