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
  // x: 0 on a face, 1 on a bevel or edge (drawn in the edge colour), or the
  // height up a backdrop's gradient; y: the surface pattern (SurfacePattern's
  // number), drawn in the mesh's own units.
  glm::vec2 surface;
  // Where the surface pattern starts, in the mesh's local space.
  glm::vec3 patternOrigin{0.f};
  // x: baked ambient occlusion, 1 in the open and lower where the surface is
  // sheltered (the foot of a model); y: how much rim light the surface takes
  // (0 on backdrops, which have no silhouette to outline).
  glm::vec2 shade{1.f, 1.f};
};

// The triangles of one material slot with one surface pattern, on a
// backdrop or not: indices [first, first + count). The renderer draws each
// with a shader made for that pattern.
struct MeshRange {
  int materialSlot = 0;
  uint32_t first = 0;
  uint32_t count = 0;
  int pattern = 0;        // SurfacePattern's number
  bool backdrop = false;  // flat panels that take shadows but cast none
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<MeshRange> ranges;  // one per (slot, pattern, backdrop) used, in slot order
  // False for a mesh of upright flat panels only (walls): they take shadows
  // but cast none. Level panels (a floor, a counter top) cast.
  bool castsShadow = true;

  size_t triangleCount() const { return indices.size() / 3; }
};

// Full: what the camera sees. Shadow: coarser curves, for the shadow map,
// whose texels and soft filter hide the difference; its points lie on the
// same curves, so its outline stays within the model's.
enum class MeshDetail { Full, Shadow };

// The geometry of `mesh` in its local space. Everything lies within the
// mesh's bounds except a shelf frame's bottom board, which lies just below
// them so that what stands at the frame's origin stands on the board.
MeshData BuildMesh(const engine::Mesh& mesh, MeshDetail detail = MeshDetail::Full);

}  // namespace backends::gl
