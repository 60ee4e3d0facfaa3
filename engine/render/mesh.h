// A shape that mesh renderers draw. Meshes are procedural: the renderer builds
// the geometry from a shape id and the local bounds, so colliders and the
// picture always agree on the extent of an object.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/types.h"

namespace engine {

enum class MeshShape {
  Box,         // a solid box filling the bounds
  Basket,      // an open box: floor and four walls of `wall` thickness
  Tray,        // a flat open box with low rims of `wall` thickness
  ShelfFrame,  // the outline of a shelf unit: sides, top, bottom, of `wall` thickness
  Sphere,      // an ellipsoid inscribed in the bounds
  Cylinder,    // a y-axis cylinder inscribed in the bounds
  Composite,   // the union of `parts` (toy models)
};

// One primitive of a composite mesh, in the mesh's local space; drawn with the
// renderer's material at `materialSlot` (the first one when out of range).
struct MeshPart {
  MeshShape shape = MeshShape::Box;
  glm::vec3 min{-0.5f};
  glm::vec3 max{0.5f};
  int materialSlot = 0;
};

class Mesh : public Asset {
 public:
  Mesh(std::string name, MeshShape shape, glm::vec3 min = glm::vec3(-0.5f), glm::vec3 max = glm::vec3(0.5f),
       float wall = 0.05f)
      : Asset(std::move(name)), shape(shape), boundsMin(min), boundsMax(max), wall(wall) {}

  // A composite of `parts`, its bounds enclosing them all (a unit box around
  // the origin when there are none).
  static Mesh Composite(std::string name, std::vector<MeshPart> parts);

  MeshShape shape;
  glm::vec3 boundsMin;
  glm::vec3 boundsMax;
  // Wall, rim or frame thickness of the open shapes, in local units.
  float wall;
  std::vector<MeshPart> parts;  // Composite only

  glm::vec3 center() const { return (boundsMin + boundsMax) * 0.5f; }
  glm::vec3 size() const { return boundsMax - boundsMin; }
};

}  // namespace engine
