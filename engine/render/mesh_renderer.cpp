/*
 * Keeps an enabled renderer in its world's component list and answers what it would draw. The
 * queries read the shared mesh and material pointers afresh on each call, so nothing here needs
 * invalidating when they are swapped.
 */
#include "engine/render/mesh_renderer.h"

#include <limits>

#include "engine/scene/component_list.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials);
}

void MeshRenderer::OnEnable() {
  ComponentList<MeshRenderer>::Join(*this);
}

void MeshRenderer::OnDisable() {
  ComponentList<MeshRenderer>::Leave(*this);
}

uint64_t MeshRenderer::VisualState() const {
  StateHash h;
  h.Add(mesh.get());
  for (const auto& m : materials) h.Add(m.get());
  return h.value();
}

const Material* MeshRenderer::material(size_t slot) const {
  // A null entry falls back just like an index past the end; slot 0 may itself be null.
  if (slot < materials.size() && materials[slot]) return materials[slot].get();
  return materials.empty() ? nullptr : materials[0].get();
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {};
  const glm::mat4 m = transform().localToWorldMatrix();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Bounds b{glm::vec3(kInf), glm::vec3(-kInf)};
  // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 gives (max.x, min.y, max.z).
  // Rotation can make any corner the extreme one.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                           (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                           (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
    const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

}  // namespace engine
