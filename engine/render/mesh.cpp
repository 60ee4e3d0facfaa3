#include "engine/render/mesh.h"

namespace engine {

Mesh Mesh::Composite(std::string name, std::vector<MeshPart> parts) {
  glm::vec3 lo(-0.5f), hi(0.5f);
  if (!parts.empty()) {
    lo = glm::min(parts[0].min, parts[0].max);
    hi = glm::max(parts[0].min, parts[0].max);
    for (const MeshPart& p : parts) {
      lo = glm::min(lo, glm::min(p.min, p.max));
      hi = glm::max(hi, glm::max(p.min, p.max));
    }
  }
  Mesh m(std::move(name), MeshShape::Composite, lo, hi);
  m.parts = std::move(parts);
  return m;
}

}  // namespace engine
