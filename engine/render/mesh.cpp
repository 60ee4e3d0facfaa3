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

MeshCost Mesh::PartCost(const MeshPart& part) {
  // Counts of the renderer's largest tessellation of each shape: a box of six
  // faces, twelve edge strips and eight corners; a rounded box of six faces of
  // up to 6 x 6 points; spheres of 16 segments by 10 rings; cylinders of 18;
  // lathes of 16 segments a profile point; tori of 24 x 10 with end discs;
  // tubes of 10 sides a path point with end discs. Open shapes are rounded
  // boxes (a basket nine, a tray five, a shelf frame four and a box).
  constexpr MeshCost kBox{96, 44}, kRounded{216, 300};
  const std::uint64_t points = part.shape == MeshShape::Lathe  ? part.profile.size()
                               : part.shape == MeshShape::Tube ? part.path.size()
                                                               : 0;
  const std::uint64_t spans = points > 0 ? points - 1 : 0;
  switch (part.shape) {
    case MeshShape::Box:
    case MeshShape::Composite:
      return kBox;
    case MeshShape::RoundedBox:
      return kRounded;
    case MeshShape::Basket:
      return {9 * kRounded.vertices, 9 * kRounded.triangles};
    case MeshShape::Tray:
      return {5 * kRounded.vertices, 5 * kRounded.triangles};
    case MeshShape::ShelfFrame:
      return {4 * kRounded.vertices + kBox.vertices, 4 * kRounded.triangles + kBox.triangles};
    case MeshShape::Sphere:
      return {11 * 17, 2 * 10 * 16};
    case MeshShape::Cylinder:
      return {2 + 18 * 8, 18 * 4};
    case MeshShape::Lathe:
      return {points * 17, spans * 2 * 16};
    case MeshShape::Torus:
      return {25 * 11 + 2 * 21, 2 * 24 * 10 + 2 * 10};
    case MeshShape::Tube:
      return {points * 11 + 2 * 21, spans * 2 * 10 + 2 * 10};
  }
  return kRounded;
}

MeshCost Mesh::Cost() const {
  MeshCost total;
  if (shape != MeshShape::Composite) {
    MeshPart whole;
    whole.shape = shape;
    return PartCost(whole);
  }
  for (const MeshPart& part : parts) total += PartCost(part);
  return total;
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
