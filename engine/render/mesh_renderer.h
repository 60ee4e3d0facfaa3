// Draws a mesh with a list of materials. Slot 0 is the main surface; further
// slots colour parts of composite meshes or a second surface (the game swaps
// slot 1 of background meshes level by level). Disabled or inactive renderers
// are not drawn.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

struct Bounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};
};

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  std::vector<std::shared_ptr<const Material>> materials;

  static void Reflect(TypeBuilder<MeshRenderer>& t);

  // The material of `slot`, falling back to slot 0; null when there is none.
  const Material* material(size_t slot = 0) const;
  // The world-space box enclosing the mesh's bounds as this object is placed
  // (all zero without a mesh).
  Bounds worldBounds() const;

  // Renderers keep a per-world list of the enabled ones, which the renderer
  // draws (subclasses call these).
  void OnEnable() override;
  void OnDisable() override;
  // The mesh and the materials by identity: material assets are shared and
  // not changed once loaded, a new look is a new material.
  uint64_t VisualState() const override;
};

}  // namespace engine
