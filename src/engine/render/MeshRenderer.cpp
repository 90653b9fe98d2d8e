#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// Shapes come in a handful of looks at most.
constexpr int kMostPatterns = 15;
}  // namespace

void MeshRenderer::bind(ClassBuilder<MeshRenderer>& b) {
  b.kind("mesh")
      .field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("offset", &MeshRenderer::offset)
      .field("color", &MeshRenderer::color)
      .field("emissive", &MeshRenderer::emissive)
      .field("pattern", &MeshRenderer::pattern, need().range(0, kMostPatterns));
}
ENGINE_REGISTER(MeshRenderer)

}  // namespace engine
