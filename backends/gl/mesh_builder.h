// Builds the triangles of a procedural mesh on the CPU: one vertex list, and
// one index range per material slot, so a renderer can draw each slot with its
// own material. Pure geometry, no GL: the renderer uploads what this returns.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace backends::gl {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  // x: 0 on a face, 1 on a bevel or edge (drawn in the edge colour);
  // y: 1 where faint cell lines are drawn (a basket's floor), else 0.
  glm::vec2 surface;
  // Where the cell grid starts, in the mesh's local space (cell-line faces only).
  glm::vec3 cellOrigin{0.f};
};

// The triangles of one material slot: indices [first, first + count).
struct MeshRange {
  int materialSlot = 0;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<MeshRange> ranges;  // one per slot used, in slot order

  size_t triangleCount() const { return indices.size() / 3; }
};

// The geometry of `mesh` in its local space, within its bounds.
MeshData BuildMesh(const engine::Mesh& mesh);

}  // namespace backends::gl
