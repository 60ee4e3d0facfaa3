// Screen-space geometry of widgets: axis-aligned rectangles and the
// (possibly rotated) quadrilaterals that hit tests and 2D contacts use.
// Pixels, origin at the bottom-left of the screen.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Four corners in order bottom-left, top-left, top-right, bottom-right of the
// untransformed rectangle. Always convex (a rectangle under rotation, scale
// and at worst shear from nested non-uniform scales).
struct Quad {
  std::array<glm::vec2, 4> corners{};

  static Quad FromRect(const Rect& r);
  // The axis-aligned box around the corners.
  Rect Bounds() const;
  // Edges included.
  bool Contains(glm::vec2 p) const;
};

// Separating-axis test. Quads that only touch along an edge or at a corner do
// not overlap, so a pointer resting exactly on a zone border enters neither.
bool Overlaps(const Quad& a, const Quad& b);

}  // namespace engine
