/*
 * Computes the bounds of composite meshes by turning each part's box about its centre and
 * enclosing the results.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

void Mesh::PartBounds(const MeshPart& part, glm::vec3& min, glm::vec3& max) {
  // Sorting per axis lets a part be given with its min and max swapped.
  min = glm::min(part.min, part.max);
  max = glm::max(part.min, part.max);
  if (!part.rotated()) return;
  const glm::quat q = EulerToQuat(part.rotation);
  const glm::vec3 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the sign on x, y and z: i = 5 gives (+, -, +).
    const glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const glm::vec3 p = c + q * corner;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  min = lo;
  max = hi;
}

Mesh Mesh::Composite(std::string name, std::vector<MeshPart> parts) {
  glm::vec3 lo(-0.5f), hi(0.5f);
  for (size_t i = 0; i < parts.size(); ++i) {
    glm::vec3 a, b;
    PartBounds(parts[i], a, b);
    // The first part replaces the default unit box instead of growing it.
    lo = i ? glm::min(lo, a) : a;
    hi = i ? glm::max(hi, b) : b;
  }
  Mesh m(std::move(name), MeshShape::Composite, lo, hi);
  m.parts = std::move(parts);
  return m;
}

}  // namespace engine
