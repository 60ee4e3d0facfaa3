// A shape that mesh renderers draw. Meshes are procedural: the renderer builds
// the geometry from a shape id, the local bounds and a few shape values, so
// colliders and the picture always agree on the extent of an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/types.h"

namespace engine {

enum class MeshShape {
  Box,         // a solid box filling the bounds (a flat one is a backdrop)
  Basket,      // a woven basket: a floor showing its cells, four walls and a rim, of `wall` thickness
  Tray,        // a flat open box with low rounded rims of `wall` thickness
  ShelfFrame,  // the outline of a shelf unit: sides, top, bottom, of `wall` thickness
  Sphere,      // an ellipsoid inscribed in the bounds
  Cylinder,    // a y-axis cylinder inscribed in the bounds
  Composite,   // the union of `parts` (groceries, toys, shelf units)
  RoundedBox,  // a box filling the bounds with its edges and corners rounded by `radius`
  Lathe,       // turned about the y axis through the bounds' centre from `profile`
  Torus,       // a ring about the y axis inscribed in the bounds, its tube `radius` thick
  Tube,        // a round tube through the points of `path`, each with its own radius
};

// A picture drawn over a surface in the mesh's own units (so it is not
// stretched by the object's scale).
enum class SurfacePattern {
  None,
  Cells,    // faint lines one unit apart on upward faces (a basket's floor)
  Weave,    // basket weave: strands over and under one another
  Tiles,    // square tiles with grout lines
  Stripes,  // soft vertical stripes
  Planks,   // boards with seams and a little grain
};

// One primitive of a composite mesh, in the mesh's local space; drawn with the
// renderer's material at `materialSlot` (the first one when out of range).
struct MeshPart {
  MeshShape shape = MeshShape::Box;
  glm::vec3 min{-0.5f};
  glm::vec3 max{0.5f};
  int materialSlot = 0;
  // Euler angles in degrees (about z, then x, then y), turning the part about
  // the centre of [min, max].
  glm::vec3 rotation{0.f};
  // RoundedBox: the rounding of edges and corners; Torus: the tube's radius.
  float radius = 0.f;
  // Torus: how much of the ring there is, in degrees from +x towards +z.
  float arc = 360.f;
  // Lathe: (radius, height) from the bottom up, both as fractions of the
  // bounds (radius 1 touches the sides, height 0 the bottom). A point given
  // twice in a row makes a sharp crease there.
  std::vector<glm::vec2> profile{};
  // Tube: the centre line (x, y, z in mesh space) and the radius (w) at each
  // point. min and max are derived from it.
  std::vector<glm::vec4> path{};
  SurfacePattern pattern = SurfacePattern::None;

  bool rotated() const { return rotation != glm::vec3(0.f); }
};

// At most how many vertices and triangles a renderer builds for a part or a
// mesh: what content is charged for, so that a small file cannot ask for
// gigabytes of geometry.
struct MeshCost {
  std::uint64_t vertices = 0;
  std::uint64_t triangles = 0;
  MeshCost& operator+=(const MeshCost& o) {
    vertices += o.vertices;
    triangles += o.triangles;
    return *this;
  }
};

class Mesh : public Asset {
 public:
  // Bounds of one mesh and of all the meshes of a content folder. The shipped
  // models stay under 40 parts, 16 points and 11,000 vertices each, 140,000
  // vertices and 210,000 triangles in all.
  static constexpr std::size_t kMaxParts = 256;
  static constexpr std::size_t kMaxPoints = 256;  // of a Lathe's profile or a Tube's path
  static constexpr std::uint64_t kMaxVertices = 1u << 16;
  static constexpr std::uint64_t kMaxTriangles = 1u << 16;
  static constexpr std::uint64_t kMaxFolderVertices = 1u << 21;
  static constexpr std::uint64_t kMaxFolderTriangles = 1u << 21;

  Mesh(std::string name, MeshShape shape, glm::vec3 min = glm::vec3(-0.5f), glm::vec3 max = glm::vec3(0.5f),
       float wall = 0.05f)
      : Asset(std::move(name)), shape(shape), boundsMin(min), boundsMax(max), wall(wall) {}

  // A composite of `parts`, its bounds enclosing them all as they are turned
  // (a unit box around the origin when there are none).
  static Mesh Composite(std::string name, std::vector<MeshPart> parts);

  // The box a part occupies once turned by its rotation.
  static void PartBounds(const MeshPart& part, glm::vec3& min, glm::vec3& max);

  // The most a renderer builds for `part` at full detail (the renderer's own
  // counts stay within it; the mesh fuzz target checks that), and for this
  // mesh (its parts, or its one shape).
  static MeshCost PartCost(const MeshPart& part);
  MeshCost Cost() const;

  MeshShape shape;
  glm::vec3 boundsMin;
  glm::vec3 boundsMax;
  // Wall, rim or frame thickness of the open shapes, in local units.
  float wall;
  std::vector<MeshPart> parts;  // Composite only
  // False for a model whose own shadow would mislead: a basket's walls would
  // shade a column of its own cells, which then reads as a disabled one.
  bool castsShadows = true;

  glm::vec3 center() const { return (boundsMin + boundsMax) * 0.5f; }
  glm::vec3 size() const { return boundsMax - boundsMin; }
};

}  // namespace engine
