#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::bind(ClassBuilder<MeshRenderer>& b) {
  b.kind("mesh")
      .field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("offset", &MeshRenderer::offset)
      .field("color", &MeshRenderer::color)
      .field("emissive", &MeshRenderer::emissive);
}
ENGINE_REGISTER(MeshRenderer)

}  // namespace engine
