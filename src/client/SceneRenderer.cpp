/*
 * Turns a gathered SceneView into OpenGL draws. Setup compiles the shader programs and uploads
 * each shape in a fine and a coarse form; after that, a frame only refills instance buffers and
 * uniforms. Instances are packed as floats, sorted into batches by shape or pattern and drawn one
 * batch per call. Solid things go first, then the sky behind them, then see-through things and
 * particles, which blend over both. A frame drawn at reduced scale goes to an offscreen target and
 * is stretched to the window. The packed layout, the attribute pointers and the shader inputs must
 * agree float for float.
 */
#include "client/SceneRenderer.h"

#include "client/Lighting.h"
#include "client/Meshes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace client {

namespace {

// How an instance is finished, in its last instance attribute: lit by the
// sun and sky, glowing (lamps, markings), a soft shadow, a pedestrian
// crossing's painted bars, or a building's front (kFinishFacade plus its
// pattern). The shaders below test the same numbers.
constexpr float kFinishLit = 0, kFinishGlow = 1, kFinishShadow = 2, kFinishCrossing = 3, kFinishFacade = 4;

// Most of the view: flat shapes lit per corner, or glowing. Kept to the
// least a pixel costs, since nearly every pixel is one of these.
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
layout(location = 10) in float aFinish;
layout(location = 11) in vec4 aSurface;  // the corner's colour and kind (meshes::Surface)
layout(location = 12) in float aLamps;   // the instance's lamps lit (MeshInstance::lamps)
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
out vec3 vToEye;
out vec4 vColor;
// A corner's kind (meshes::Surface) and the instance's lamps lit
// (MeshInstance::lamps), by the same numbers.
const int kPaint = 0, kLamp = 2, kBrakeLamp = 3, kLeftLamp = 4, kRightLamp = 5;
const int kBrakeLit = 1, kLeftLit = 2, kRightLit = 4;
const vec3 kHeadlampGlow = vec3(1.0, 0.97, 0.86);
const vec3 kBrakeGlow = vec3(1.0, 0.13, 0.08);
const vec3 kIndicatorGlow = vec3(1.0, 0.62, 0.08);
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  int kind = int(aSurface.a + 0.5);
  int lamps = int(aLamps + 0.5);
  // Paint takes the instance's colour; the rest keep their own.
  vec3 c = kind == kPaint ? aColor.rgb * aSurface.rgb : aSurface.rgb;
  bool glows = aFinish > 0.5 || kind == kLamp;
  if (kind == kLamp) c = kHeadlampGlow;
  if (kind == kBrakeLamp && (lamps & kBrakeLit) != 0) { c = kBrakeGlow; glows = true; }
  if (kind == kLeftLamp && (lamps & kLeftLit) != 0) { c = kIndicatorGlow; glows = true; }
  if (kind == kRightLamp && (lamps & kRightLit) != 0) { c = kIndicatorGlow; glows = true; }
  if (!glows) {
    // Flat shapes: light per corner (both faces of thin things are lit alike).
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    float sun = abs(dot(n, uSunDir)) * (dot(n, uSunDir) > 0.0 ? 1.0 : 0.25);
    vec3 ambient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
    c = c * (ambient + uSunColor * sun * 0.75);
  }
  vColor = vec4(c, aColor.a);
  vToEye = world.xyz - uCamPos;
  gl_Position = uViewProj * world;
}
)";

// Fog thickens with the square of distance times density, so the squared length serves as it is
// and no square root is needed. At a distance of one over the density dd is 1 and the pixel is
// about 63% fog. Alpha is left alone, so see-through things take the haze's colour without
// becoming more solid.
const char* kMeshFs = R"(#version 330 core
in vec3 vToEye;
in vec4 vColor;
uniform float uFogDensity;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
  float dd = dot(vToEye, vToEye) * uFogDensity * uFogDensity;
  fragColor = vec4(mix(vColor.rgb, uFog, 1.0 - exp(-dd)), vColor.a);
}
)";

// The first line of every shader's source (Gl.cpp turns it into the ES one
// on the phone page).
constexpr const char* kGlslVersion = "#version 330 core\n";

// What is drawn by where each pixel is on its shape: buildings' fronts,
// crossings' bars and soft shadows. Each is a program of its own, made from
// these sources with FACADE, CROSSING or SHADOW defined, so that no pixel
// pays for another's work (a software renderer runs both sides of a branch)
// and the rest of the view pays nothing for them.
const char* kPatternVs = R"(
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
layout(location = 10) in float aFinish;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
out vec3 vToEye;
out vec4 vColor;
out vec2 vAt;         // metres along the face from its left edge, and up from its foot
flat out vec2 vFace;  // the face's width, its height
#ifdef FACADE
// The wall between a window's head and the next storey's floor.
const float kLintel = 0.65;
out vec3 vLight;
// Across the face in bays (as many as fit its width) and up it in storeys
// over the ground floor: both change evenly over a face, so they are
// worked out at its corners rather than at every pixel.
out vec2 vGrid;
flat out float vSeed;
// A facade's pattern, worked out once a corner: storey height, bay width,
// window half width (share of the bay), sill over the storey's floor;
// the ground floor's height, its openings' sill, head and half width, and
// the fascia's foot (over the ground floor's height: none).
flat out vec4 vStorey;
flat out vec4 vGround;
flat out vec2 vSheen;    // one over the window's height: upper storeys, ground floor
flat out float vFascia;  // 1 on shops, whose ground floor wears a painted fascia
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 size = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
  vec3 local = aPos * size;
#ifdef FACADE
  vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  float sun = abs(dot(n, uSunDir)) * (dot(n, uSunDir) > 0.0 ? 1.0 : 0.25);
  vec3 ambient = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
  vLight = ambient + uSunColor * sun * 0.75;
  bool sideways = abs(aNormal.x) > 0.5;
  vAt = vec2((sideways ? local.z : local.x) + (sideways ? size.z : size.x) * 0.5, local.y + size.y * 0.5);
  // A roof (the top or the foot of the box) is a face of no height: plain.
  vFace = vec2(sideways ? size.z : size.x, abs(aNormal.y) > 0.5 ? 0.0 : size.y);
  int p = int(aFinish - 4.0 + 0.5);
  if (p == 1) { vStorey = vec4(3.4, 1.8, 0.43, 0.45); vGround = vec4(4.2, 0.1, 3.7, 0.47); }
  else if (p == 2) { vStorey = vec4(3.1, 3.0, 0.25, 0.95); vGround = vec4(4.0, 0.5, 2.9, 0.42); }
  else if (p == 3) { vStorey = vec4(4.6, 4.2, 0.31, 2.9); vGround = vec4(5.0, 0.0, 3.8, 0.33); }
  else { vStorey = vec4(3.0, 2.6, 0.22, 0.85); vGround = vec4(3.2, 0.85, 2.3, 0.22); }
  float bays = max(1.0, floor(vFace.x / vStorey.y + 0.3));
  vGrid = vec2(vAt.x / vFace.x * bays, (vAt.y - vGround.x) / vStorey.x);
  vSheen = vec2(1.0 / (vStorey.x - kLintel - vStorey.w), 1.0 / (vGround.z - vGround.y));
  vFascia = p == 2 ? 1.0 : 0.0;
  vSeed = fract(sin(dot(aModel3.xz, vec2(12.9898, 78.233))) * 43758.5453);
#else
  // Crossings and shadows lie flat: across and along them.
  vAt = local.xz;
  vFace = size.xz;
#endif
  vColor = aColor;
  vToEye = world.xyz - uCamPos;
  gl_Position = uViewProj * world;
}
)";

// The define that picks each pattern's program, in the order of SceneRenderer::Pattern.
constexpr const char* kPatternNames[] = {"FACADE", "CROSSING", "SHADOW"};

const char* kPatternFs = R"(
in vec3 vToEye;
in vec4 vColor;
in vec2 vAt;
flat in vec2 vFace;
uniform float uFogDensity;
uniform vec3 uFog;
out vec4 fragColor;
#ifdef FACADE
in vec3 vLight;
in vec2 vGrid;
flat in float vSeed;
flat in vec4 vStorey;
flat in vec4 vGround;
flat in vec2 vSheen;
flat in float vFascia;
uniform float uWindowsLit;

// Cheap and good enough for which window is lit and which shop is which.
float hash(vec2 p) { return fract(fract(dot(p, vec2(0.1031, 0.1303)) + vSeed) * 43.7585 * (p.x + 1.7)); }

const float kLintel = 0.65;
const vec3 kGlass = vec3(0.2, 0.27, 0.36);
const vec3 kLit = vec3(1.0, 0.72, 0.4);

vec3 facade(vec3 wall) {
  vec3 c = wall * vLight;
  if (vFace.y == 0.0) return c * 0.8;
  float bu = vGrid.x;
  float across = abs(fract(bu) - 0.5);
  float cell = floor(bu);
  float h = vAt.y;
  bool ground = h < vGround.x;
  float storey = ground ? -1.0 : floor(vGrid.y);
  float v = ground ? h : (vGrid.y - storey) * vStorey.x;
  float sill = ground ? vGround.y : vStorey.w;
  float head = ground ? vGround.z : vStorey.x - kLintel;
  float reach = ground ? vGround.w : vStorey.z;
  // Past a few pixels a window the grid would shimmer: it fades to the wall's average.
  float detail = clamp(2.0 - fwidth(bu) * 6.0, 0.0, 1.0);
  float win = step(sill, v) * step(v, head) * step(across, reach) * step(h, vFace.y - 0.9);
  float sheen = clamp((v - sill) * (ground ? vSheen.y : vSheen.x), 0.0, 1.0);
  float on = step(1.0 - uWindowsLit * (ground ? 1.4 : 1.0), hash(vec2(cell, storey)));
  vec3 pane = mix(kGlass * vLight * (0.8 + 0.7 * sheen), kLit * (0.7 + 0.4 * hash(vec2(storey, cell + 3.0))), on);
  // Shops: a painted fascia over the windows, a colour each.
  float fascia = ground ? vFascia * step(vGround.x - 0.95, h) * step(h, vGround.x - 0.25) : 0.0;
  vec3 paint = mix(vec3(0.62, 0.16, 0.14), vec3(0.13, 0.36, 0.42), step(0.5, hash(vec2(cell, 7.0)))) * vLight;
  float average = 0.3;
  c = mix(mix(c, pane, average), mix(mix(c, paint, fascia), pane, win), detail);
  return c;
}
#endif
#ifdef SHADOW
uniform float uShadowReach;  // metres past the vehicle's body (kShadowReach)
#endif

void main() {
  vec4 colour = vColor;
#if defined(FACADE)
  colour.rgb = facade(vColor.rgb);
#elif defined(CROSSING)
  // Bars across the way, half a metre wide with half a metre between,
  // starting and ending with a bar at the kerbs.
  float bars = floor(vFace.x + 0.5);
  if (fract((vAt.x / vFace.x + 0.5) * bars) > 0.5) discard;
#else
  // A shadow: dark under the body, fading out over the reach past its
  // outline, round at the corners.
  vec2 past = max(abs(vAt) - (vFace * 0.5 - uShadowReach), 0.0);
  colour.a *= 1.0 - smoothstep(0.0, uShadowReach, length(past));
#endif
  float dd = dot(vToEye, vToEye) * uFogDensity * uFogDensity;
  fragColor = vec4(mix(colour.rgb, uFog, 1.0 - exp(-dd)), colour.a);
}
)";

// The sky, drawn where nothing else was (at the far end of the depth range):
// from the horizon's haze up to the zenith, the sun and its glow, and
// fair-weather clouds drifting high up.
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

// The colour reaches the full zenith at up = 0.625, about 39 degrees above the horizon, and stays
// the horizon's below it. The sun's disc is full within about 1.4 degrees of uSunDir and gone by
// about 2. Clouds come from projecting the direction onto a flat ceiling, and the test on up keeps
// that division away from zero and from directions that look down.
const char* kSkyFs = R"(#version 330 core
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunGlow;
out vec4 fragColor;
// A hash without a sine: a few multiplies are all a sky pixel can spend.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  vec3 d = normalize(vDir);
  float up = d.y;
  vec3 c = mix(uHorizon, uZenith, clamp(up * 1.6, 0.0, 1.0));
  float toSun = max(dot(d, uSunDir), 0.0);
  c += uSunGlow * (pow(toSun, 8.0) * 0.25 + smoothstep(0.9994, 0.9997, toSun));
  if (up > 0.02) {
    // Clouds on a ceiling high over the town, thinning towards the horizon.
    vec2 at = d.xz / (up + 0.08) * 1.6;
    float n = noise(at);
    float cloud = smoothstep(0.55, 0.85, n) * smoothstep(0.02, 0.25, up);
    vec3 white = mix(uHorizon, vec3(1.0), 0.75) + uSunGlow * pow(toSun, 4.0) * 0.2;
    c = mix(c, white, cloud * 0.85);
  }
  fragColor = vec4(c, 1.0);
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

// The corners are half a unit out and the vertex shader doubles them, so vAt runs from -1 to 1 and
// length 1 is the circle that just fits the square. Full strength holds out to 0.35, then fades;
// the square's corners beyond the circle are discarded.
const char* kParticleFs = R"(#version 330 core
in vec2 vAt;
in vec4 vColor;
in vec3 vToEye;
uniform float uFogDensity;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
  float edge = 1.0 - smoothstep(0.35, 1.0, length(vAt));
  if (edge <= 0.0) discard;
  float dd = dot(vToEye, vToEye) * uFogDensity * uFogDensity;
  fragColor = vec4(mix(vColor.rgb, uFog, 1.0 - exp(-dd)), vColor.a * edge);
}
)";

// The tests run from the most particular to the plain, and soft and crossing come first here as
// they do in batchOf. A facade's number carries its pattern: kFacadeWarehouses gives 4 + 3 = 7,
// and kPatternVs takes the 4 off again to get 3.
float finishOf(const MeshInstance& m) {
  if (m.soft) return kFinishShadow;
  if (m.crossing) return kFinishCrossing;
  if (m.emissive) return kFinishGlow;
  if (m.facade >= 0) return kFinishFacade + float(m.facade);
  return kFinishLit;
}

// Model matrix, normal matrix, colour, finish and lamps: 31 floats, or 124 bytes, an instance. The
// offsets in upload and the packing order in drawInstances follow this layout, and drawBatch
// divides by it to count instances, so a new attribute has to change all of them together.
constexpr int kInstanceFloats = 16 + 9 + 4 + 1 + 1;
constexpr int kParticleFloats = 4 + 4;  // centre and size, colour

// One shape's corners in a buffer, with room for per-instance attributes.
void upload(SceneRenderer::Mesh& m, const meshes::MeshData& data) {
  // The vertex array has to be bound before the rest: it records the index buffer bound below and,
  // for each attribute, the array buffer bound at the moment its pointer is set. Moving a bind
  // past its pointer calls would make them read from the wrong buffer.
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
  // Counts indices, not corners or triangles, because that is what glDrawElementsInstanced takes.
  m.count = GLsizei(indices.size());
  // Position and normal are interleaved, six floats a corner, with the normal starting three
  // floats in.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // Surface colours sit in a buffer of their own at location 11, four floats a corner. Only the
  // mesh program reads them; the pattern programs declare neither this location nor the lamps at
  // 12.
  glGenBuffers(1, &m.colors);
  glBindBuffer(GL_ARRAY_BUFFER, m.colors);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.colors.size() * sizeof(float)), data.colors.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(11);
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  // The instance buffer gets no storage yet. The pointers below remember the buffer itself, so
  // drawBatch can refill it at a new size without setting them again.
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // Offsets are given in floats and turned into bytes here. The divisor of 1 moves the attribute
  // on once an instance instead of once a corner, so a whole shape shares one matrix and colour.
  auto attr = [&](GLuint loc, GLint n, int offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(size_t(offset) * sizeof(float)));
    glVertexAttribDivisor(loc, 1);
  };
  // A matrix takes one location per column: the model fills 2 to 5 from floats 0, 4, 8 and 12, and
  // the normal matrix fills 6 to 8 from floats 16, 19 and 22. Colour follows at 25, finish at 29
  // and lamps at 30. Location 11 is skipped because the corner's own colour has it.
  for (int c = 0; c < 4; ++c) attr(GLuint(2 + c), 4, c * 4);
  for (int c = 0; c < 3; ++c) attr(GLuint(6 + c), 3, 16 + c * 3);
  attr(9, 4, 25);
  attr(10, 1, 29);
  attr(12, 1, 30);
}

}  // namespace

// Looks the names up once per program, so that a frame needs no lookups by string. The same list
// serves the mesh, pattern, sky and particle programs, though none of them declares every name.
SceneRenderer::LightUniforms SceneRenderer::lightUniformsOf(GLuint program) {
  LightUniforms u;
  u.sunDir = glGetUniformLocation(program, "uSunDir");
  u.sunColor = glGetUniformLocation(program, "uSunColor");
  u.skyLight = glGetUniformLocation(program, "uSkyLight");
  u.groundLight = glGetUniformLocation(program, "uGroundLight");
  u.fog = glGetUniformLocation(program, "uFog");
  u.windowsLit = glGetUniformLocation(program, "uWindowsLit");
  u.horizon = glGetUniformLocation(program, "uHorizon");
  u.zenith = glGetUniformLocation(program, "uZenith");
  u.sunGlow = glGetUniformLocation(program, "uSunGlow");
  return u;
}

// Sets what the program in use takes of the light (a uniform it lacks is -1, which GL ignores).
void SceneRenderer::setLight(const LightUniforms& u, const Lighting& l) {
  // glUniform3f writes to the current program, so a caller must have made the matching program
  // current before calling setLight.
  auto set = [](GLint at, engine::Vec3 c) { glUniform3f(at, c.x, c.y, c.z); };
  set(u.sunDir, l.sunDirection);
  set(u.sunColor, l.sun);
  set(u.skyLight, l.sky);
  set(u.groundLight, l.ground);
  // The fog is the haze at the horizon, so far things melt into the sky.
  set(u.fog, l.horizon);
  set(u.horizon, l.horizon);
  set(u.zenith, l.zenith);
  set(u.sunGlow, l.sunGlow);
  // Of the programs here only the facade one declares this.
  glUniform1f(u.windowsLit, l.windowsLit);
}

// Needs a current OpenGL context and has to succeed before the first draw. It stops with false at
// the first program that will not build, when the objects made further down do not exist yet, so
// nothing may be drawn after a failure.
bool SceneRenderer::init(std::string& error) {
  program_ = gl::program(kMeshVs, kMeshFs, error);
  if (!program_) return false;
  // Catches a pattern added without its define. The order of the names is not checked: a swapped
  // pair would still build and draw one pattern with the other's program.
  static_assert(std::size(kPatternNames) == kPatterns);
  for (int i = 0; i < kPatterns; ++i) {
    // GLSL wants the version line before anything else, so the define can only go after it, and
    // for that reason the pattern sources carry no version line of their own.
    const std::string head = std::string(kGlslVersion) + "#define " + kPatternNames[i] + "\n";
    PatternProgram& pp = patterns_[i];
    pp.program = gl::program((head + kPatternVs).c_str(), (head + kPatternFs).c_str(), error);
    if (!pp.program) return false;
    pp.viewProj = glGetUniformLocation(pp.program, "uViewProj");
    pp.camPos = glGetUniformLocation(pp.program, "uCamPos");
    pp.fogDensity = glGetUniformLocation(pp.program, "uFogDensity");
    patternLight_[i] = lightUniformsOf(pp.program);
    // How far a shadow reaches past its vehicle (a uniform the other patterns lack is -1, which GL ignores).
    glUseProgram(pp.program);
    // A uniform's value stays with its program, so setting it once here lasts for every later
    // frame. It does need the program to be current, hence the glUseProgram just before.
    glUniform1f(glGetUniformLocation(pp.program, "uShadowReach"), kShadowReach);
  }
  skyProgram_ = gl::program(kSkyVs, kSkyFs, error);
  if (!skyProgram_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uCamPos_ = glGetUniformLocation(program_, "uCamPos");
  uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");
  uSkyInv_ = glGetUniformLocation(skyProgram_, "uInv");
  meshLight_ = lightUniformsOf(program_);
  skyLight_ = lightUniformsOf(skyProgram_);
  // Stays empty: the sky's corners are worked out from gl_VertexID, but a core profile still
  // refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &skyVao_);

  // Index 0 holds the full shape and index 1 the coarse one, the same order in which drawBatch
  // picks them. Running to Shape::Count takes in a new shape without a change here, as long as
  // meshes::build knows it.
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
  particleLight_ = lightUniformsOf(particleProgram_);
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  // The square's corners, as a strip.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  // Location 0 steps once a corner, while the centre with size and the colour below step once a
  // particle. One small square is thus shared by every particle.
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
  // Unbinding keeps later attribute or index buffer calls from altering the particles' vertex
  // array by accident.
  glBindVertexArray(0);
  return true;
}

// Draws all particles in one instanced call, in the order the view lists them. It sets no
// blending, depth or culling state, so it counts on drawWorld having blending on and depth writes
// off.
void SceneRenderer::drawParticles(const SceneView& v, const Mat4& viewProj) {
  if (v.particles.empty()) return;
  // Clearing a vector keeps its memory, so after the first busy frames the packing rarely
  // allocates.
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
  setLight(particleLight_, lightingFor(v.dusk));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  // Giving the buffer new storage each time, rather than writing into the old, lets the driver
  // carry on with the last frame's data without making this one wait.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(float)), particleData_.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(v.particles.size()));
}

void SceneRenderer::drawInstances(const std::vector<MeshInstance>& list, bool transparent) {
  // One instanced draw per batch (shape, detail, mirrored); see-through
  // instances keep their far-to-near order by drawing consecutive runs of one batch.
  size_t i = 0;
  // For solid things j starts at the end of the list, so one pass sorts everything into batches
  // and order is lost. For see-through things j starts at i and grows while the batch stays the
  // same: batches A, A, B, A become three draws of 2, 1 and 1 instances. The first step of that
  // inner loop compares an instance with itself, so j always passes i and the loop ends.
  while (i < list.size()) {
    size_t j = transparent ? i : list.size();
    while (transparent && j < list.size() && batchOf(list[j]) == batchOf(list[i])) ++j;
    // Every batch is emptied for each run, or the instances of the run before would be drawn
    // again.
    for (auto& b : batches_) b.clear();
    for (size_t k = i; k < j; ++k) {
      const MeshInstance& m = list[k];
      std::vector<float>& b = batches_[size_t(batchOf(m))];
      b.insert(b.end(), m.model.m, m.model.m + 16);
      b.insert(b.end(), m.normal, m.normal + 9);
      // The lamp bits travel as a float, which holds such small whole numbers exactly; the shader
      // adds a half before turning them back into an int. Brake and left lamps together are 1 + 2
      // = 3.
      b.insert(b.end(), {m.color.r, m.color.g, m.color.b, m.color.a, finishOf(m), float(m.lamps)});
    }
    for (int batch = 0; batch < kBatches; ++batch)
      if (!batches_[size_t(batch)].empty()) drawBatch(batch);
    i = j;
  }
}

// Packs what decides the program, mesh and winding into one number. A coarse, mirrored Cylinder is
// 1 * 4 + 1 + 2 = 7. Patterned instances drop shape and both flags, since their pattern alone
// picks the mesh. The largest plain number is CarWheel's 13 * 4 + 3 = 55, so kPatternBatch has to
// lie above that for drawBatch to tell the two kinds apart.
int SceneRenderer::batchOf(const MeshInstance& m) {
  if (m.soft) return kPatternBatch + kShadow;
  if (m.crossing) return kPatternBatch + kCrossing;
  if (m.facade >= 0) return kPatternBatch + kFacade;
  return static_cast<int>(m.shape) * 4 + (m.coarse ? 1 : 0) + (m.mirrored ? 2 : 0);
}

// Takes apart what batchOf packed: for 7, 7 / 4 gives Cylinder, bit 1 coarse and bit 2 mirrored. A
// change to one of the two needs the same change in the other. The batch must not be empty, which
// drawInstances checks.
void SceneRenderer::drawBatch(int batch) {
  const std::vector<float>& data = batches_[size_t(batch)];
  // Facades and crossings are boxes, shadows planes, each drawn by its pattern's program.
  const bool patterned = batch >= kPatternBatch;
  // Below zero for a plain batch, so it is used only where patterned holds.
  const int pattern = batch - kPatternBatch;
  const Shape shape = !patterned ? Shape(batch / 4) : pattern == kShadow ? Shape::Plane : Shape::Box;
  const bool coarse = !patterned && (batch & 1), mirrored = !patterned && (batch & 2);
  glUseProgram(patterned ? patterns_[pattern].program : program_);
  Mesh& mesh = meshes_[static_cast<int>(shape)][coarse ? 1 : 0];
  // The view turns the world's handedness over, so outside faces wind
  // clockwise on screen (and counter-clockwise for mirrored things). Planes
  // show both sides.
  glFrontFace(mirrored ? GL_CCW : GL_CW);
  // Culling is switched back on after the draw, so drawBatch expects it to be on when called;
  // drawWorld turns it on before both of its drawInstances calls.
  if (shape == Shape::Plane) glDisable(GL_CULL_FACE);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  // The instance count comes from the packed length: 62 floats are two instances.
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, GLsizei(data.size() / kInstanceFloats));
  if (shape == Shape::Plane) glEnable(GL_CULL_FACE);
}

// Makes the offscreen target on first use and afterwards only gives it new storage when the size
// changes, keeping the same names. Renderbuffers are enough because the picture is only blitted,
// not sampled by a shader. When it does any work it leaves the window's framebuffer bound, so the
// caller binds the target afterwards.
void SceneRenderer::fitTarget(int w, int h) {
  if (target_.framebuffer && target_.width == w && target_.height == h) return;
  if (!target_.framebuffer) {
    glGenFramebuffers(1, &target_.framebuffer);
    glGenRenderbuffers(1, &target_.color);
    glGenRenderbuffers(1, &target_.depth);
  }
  target_.width = w;
  target_.height = h;
  glBindRenderbuffer(GL_RENDERBUFFER, target_.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, target_.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Scale is the share of the window's size to render at: 1280 by 720 at 0.5 is drawn as 640 by 360
// and stretched. At 1 or more the world is drawn straight to the window at the window's own size.
// Without a camera only the backdrop colour is shown.
void SceneRenderer::draw(const SceneView& v, int width, int height, float scale) {
  // Clears and blits both obey the scissor box, so one left on by earlier drawing would cut the
  // picture down to that box.
  glDisable(GL_SCISSOR_TEST);
  // At least one pixel each way, so that a tiny window or scale does not ask for an empty target.
  const int w = std::max(1, int(std::lround(float(width) * scale)));
  const int h = std::max(1, int(std::lround(float(height) * scale)));
  if (!v.hasCamera || (w >= width && h >= height)) {
    glViewport(0, 0, width, height);
    if (!v.hasCamera) {
      glClearColor(kBackdrop[0], kBackdrop[1], kBackdrop[2], 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      return;
    }
    drawWorld(v, width, height);
    return;
  }
  fitTarget(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  glViewport(0, 0, w, h);
  drawWorld(v, w, h);
  // Stretched over the whole window, smoothly.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Linear filtering is allowed for colour only, and depth is not needed any more once the world
  // is drawn. Both framebuffer bindings are put back to the window afterwards, so what is drawn
  // next lands there.
  glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

// Draws into whatever framebuffer and viewport the caller has set; width and height must match
// that viewport, as the sky's scissor box is worked out from them.
void SceneRenderer::drawWorld(const SceneView& v, int width, int height) {
  gl::clearDepth(1.0f);
  // Only depth is cleared. The colour of the frame before is left to be painted over by the solid
  // things and the sky, so leaving sky rows out depends on skyFloor being right.
  glClear(GL_DEPTH_BUFFER_BIT);
  // The view is applied to a point first and the projection after it, so the order of the product
  // matters.
  Mat4 vp = v.projection * v.view;

  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // The sky is drawn at depth 1, exactly the cleared value. With GL_LESS it would fail the test
  // everywhere and never show.
  glDepthFunc(GL_LEQUAL);
  // Faces turned away are skipped (half the work for the closed shapes).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  const Lighting light = lightingFor(v.dusk);
  // Every pattern program gets its camera, fog and light up front, because drawBatch switches
  // between programs without setting any uniforms.
  for (int i = 0; i < kPatterns; ++i) {
    const PatternProgram& pp = patterns_[i];
    glUseProgram(pp.program);
    glUniformMatrix4fv(pp.viewProj, 1, GL_FALSE, vp.m);
    glUniform3f(pp.camPos, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
    glUniform1f(pp.fogDensity, fogDensityFor(v.farClip));
    setLight(patternLight_[i], light);
  }
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, vp.m);
  glUniform3f(uCamPos_, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
  glUniform1f(uFogDensity_, fogDensityFor(v.farClip));
  setLight(meshLight_, light);
  glDepthMask(GL_TRUE);
  drawInstances(v.opaque, false);

  // The sky fills what the solid things left, without writing depth: the
  // whole screen at the far end of the depth range, but for the rows under
  // the ground's far edge, which the ground covers (a pixel the depth test
  // turns away still costs a software renderer a good part of drawing it).
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // Turns skyFloor's -1 to 1 into a pixel row counted from the bottom, which is also how glScissor
  // counts. In a view 720 high, 0 gives row 360 and -1 gives row 0, the whole screen. Taking
  // kSkyMargin off overlaps the ground's edge a little, so rounding leaves no gap, and the max
  // keeps the row from going below zero.
  const int skyFrom = std::max(0, int(std::floor((skyFloor(v) + 1) * 0.5f * float(height))) - kSkyMargin);
  if (skyFrom < height) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, skyFrom, width, height - skyFrom);
    glUseProgram(skyProgram_);
    // The inverse takes each screen corner back to a point on the near and one on the far plane;
    // their difference is the direction the sky is coloured by.
    glUniformMatrix4fv(uSkyInv_, 1, GL_FALSE, vp.inverse().m);
    setLight(skyLight_, light);
    glBindVertexArray(skyVao_);
    // Three corners at (-1, -1), (3, -1) and (-1, 3) make one triangle that covers the whole
    // screen, with no seam across the middle.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
  }

  glUseProgram(program_);
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that an opaque picture stays opaque: 0.5 over 1 gives 0.5 + 1
  // * 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // See-through things are still tested against the solid ones but leave no depth, so one pane
  // does not hide another or the particles drawn later.
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  drawInstances(v.transparent, true);
  glDisable(GL_CULL_FACE);
  // Puffs of dust and smoke over everything, hidden by what stands in front.
  drawParticles(v, vp);
  // glClear obeys the depth mask too, so leaving it off would turn the next frame's depth clear
  // into nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace client
