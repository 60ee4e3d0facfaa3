#include "engine/ui/rect.h"

#include <algorithm>

namespace engine {

Quad Quad::FromRect(const Rect& r) {
  return {{glm::vec2(r.xMin(), r.yMin()), glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMax()),
           glm::vec2(r.xMax(), r.yMin())}};
}

Rect Quad::Bounds() const {
  glm::vec2 lo = corners[0], hi = corners[0];
  for (const glm::vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Projects the corners on `axis` and returns [min, max].
glm::vec2 Project(const Quad& q, glm::vec2 axis) {
  float lo = glm::dot(q.corners[0], axis), hi = lo;
  for (const glm::vec2& c : q.corners) {
    const float d = glm::dot(c, axis);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  return {lo, hi};
}

bool SeparatedOnEdgesOf(const Quad& edges, const Quad& a, const Quad& b) {
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 e = edges.corners[(i + 1) % 4] - edges.corners[i];
    const glm::vec2 axis(-e.y, e.x);
    if (axis == glm::vec2(0.f)) continue;  // degenerate (zero-size) edge
    const glm::vec2 pa = Project(a, axis), pb = Project(b, axis);
    if (pa.y <= pb.x || pb.y <= pa.x) return true;
  }
  return false;
}

}  // namespace

bool Quad::Contains(glm::vec2 p) const {
  // Inside a convex polygon: on the same side of every edge, whichever the
  // winding (a mirrored scale reverses it).
  bool anyPositive = false, anyNegative = false;
  for (int i = 0; i < 4; ++i) {
    const float s = Cross(corners[(i + 1) % 4] - corners[i], p - corners[i]);
    anyPositive |= s > 0.f;
    anyNegative |= s < 0.f;
  }
  // Neither sign at all: a zero-size quad, which nothing is inside.
  return anyPositive != anyNegative;
}

bool Overlaps(const Quad& a, const Quad& b) {
  return !SeparatedOnEdgesOf(a, a, b) && !SeparatedOnEdgesOf(b, a, b);
}

}  // namespace engine
