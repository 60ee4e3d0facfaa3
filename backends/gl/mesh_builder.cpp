#include "backends/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

namespace backends::gl {
namespace {

// Collects triangles per material slot; Finish() lays them out slot by slot.
class Builder {
 public:
  uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 surface = {0.f, 0.f}, glm::vec3 cellOrigin = {}) {
    data_.vertices.push_back({p, n, surface, cellOrigin});
    return static_cast<uint32_t>(data_.vertices.size() - 1);
  }
  void Triangle(int slot, uint32_t a, uint32_t b, uint32_t c) {
    auto& list = perSlot_[slot];
    list.insert(list.end(), {a, b, c});
  }
  void Quad(int slot, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(slot, a, b, c);
    Triangle(slot, a, c, d);
  }

  MeshData Finish() {
    for (auto& [slot, list] : perSlot_) {
      MeshRange r{slot, static_cast<uint32_t>(data_.indices.size()), static_cast<uint32_t>(list.size())};
      data_.indices.insert(data_.indices.end(), list.begin(), list.end());
      data_.ranges.push_back(r);
    }
    return std::move(data_);
  }

 private:
  MeshData data_;
  std::map<int, std::vector<uint32_t>> perSlot_;
};

// A block whose twelve edges are cut by `bevel`: six faces, twelve edge strips
// and eight corner triangles. The strips and corners carry the edge flag, so
// blocks stacked on each other read apart. `gridTop` marks the top face for
// cell lines.
void ChamferedBox(Builder& b, glm::vec3 lo, glm::vec3 hi, float bevel, int slot, bool gridTop = false) {
  // Cells start at the block's corner: a basket's floor spans its inner area.
  const glm::vec3 c = (lo + hi) * 0.5f;
  const glm::vec3 h = glm::max((hi - lo) * 0.5f, glm::vec3(0.f));
  const float e = std::clamp(bevel, 0.f, 0.9f * std::min({h.x, h.y, h.z}));
  const glm::vec3 inner = h - glm::vec3(e);

  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        const glm::ivec3 d(dx, dy, dz);
        const int nonZero = (dx != 0) + (dy != 0) + (dz != 0);
        if (nonZero == 0) continue;
        const glm::vec3 n = glm::normalize(glm::vec3(d));
        const glm::vec2 edge(nonZero == 1 ? 0.f : 1.f, 0.f);
        if (nonZero == 1) {
          const int a = dx ? 0 : dy ? 1 : 2;
          const int u = (a + 1) % 3, v = (a + 2) % 3;
          const float s = static_cast<float>(d[a]);
          const glm::vec2 surf(0.f, gridTop && a == 1 && s > 0.f ? 1.f : 0.f);
          uint32_t idx[4];
          const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
          for (int i = 0; i < 4; ++i) {
            glm::vec3 p(0.f);
            p[a] = s * h[a];
            p[u] = su[i] * inner[u];
            p[v] = sv[i] * inner[v];
            idx[i] = b.Vertex(c + p, n, surf, lo);
          }
          b.Quad(slot, idx[0], idx[1], idx[2], idx[3]);
        } else if (nonZero == 2) {
          const int w = !dx ? 0 : !dy ? 1 : 2;
          const int a = (w + 1) % 3, o = (w + 2) % 3;
          glm::vec3 p1(0.f), p2(0.f);
          p1[a] = d[a] * h[a];
          p1[o] = d[o] * inner[o];
          p2[a] = d[a] * inner[a];
          p2[o] = d[o] * h[o];
          glm::vec3 q[4] = {p1, p1, p2, p2};
          q[0][w] = -inner[w];
          q[1][w] = inner[w];
          q[2][w] = inner[w];
          q[3][w] = -inner[w];
          uint32_t idx[4];
          for (int i = 0; i < 4; ++i) idx[i] = b.Vertex(c + q[i], n, edge);
          b.Quad(slot, idx[0], idx[1], idx[2], idx[3]);
        } else {
          uint32_t idx[3];
          for (int i = 0; i < 3; ++i) {
            glm::vec3 p;
            for (int k = 0; k < 3; ++k) p[k] = d[k] * (k == i ? h[k] : inner[k]);
            idx[i] = b.Vertex(c + p, n, edge);
          }
          b.Triangle(slot, idx[0], idx[1], idx[2]);
        }
      }
}

// A flat box (one extent zero) is a backdrop: the second colour blends in
// towards its top, a soft gradient, instead of darkening its edges.
void Backdrop(Builder& b, glm::vec3 lo, glm::vec3 hi, int slot) {
  const glm::vec3 size = hi - lo;
  const int flat = size.z <= 0.f ? 2 : size.y <= 0.f ? 1 : 0;
  const int u = flat == 1 ? 0 : (flat + 1) % 3, v = flat == 1 ? 2 : (flat + 2) % 3;
  glm::vec3 n(0.f);
  n[flat] = -1.f;  // faces the viewer of a backdrop behind the scene (looking along +z)
  uint32_t idx[4];
  const float su[4] = {0, 1, 1, 0}, sv[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    glm::vec3 p = lo;
    p[u] += su[i] * size[u];
    p[v] += sv[i] * size[v];
    const float up = flat == 1 ? 0.f : sv[i];  // the gradient climbs along y
    idx[i] = b.Vertex(p, n, {up, 0.f});
  }
  b.Quad(slot, idx[0], idx[1], idx[2], idx[3]);
}

void Ellipsoid(Builder& b, glm::vec3 lo, glm::vec3 hi, int slot) {
  constexpr int kRings = 14, kSegments = 24;
  const glm::vec3 c = (lo + hi) * 0.5f, r = (hi - lo) * 0.5f;
  std::vector<uint32_t> grid;
  for (int i = 0; i <= kRings; ++i) {
    const float theta = glm::pi<float>() * static_cast<float>(i) / kRings;
    for (int j = 0; j <= kSegments; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / kSegments;
      const glm::vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      const glm::vec3 safeR = glm::max(r, glm::vec3(1e-6f));
      grid.push_back(b.Vertex(c + unit * r, glm::normalize(unit / safeR)));
    }
  }
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      const uint32_t a = grid[i * (kSegments + 1) + j], d = grid[(i + 1) * (kSegments + 1) + j];
      b.Quad(slot, a, a + 1, d + 1, d);
    }
}

void Cylinder(Builder& b, glm::vec3 lo, glm::vec3 hi, int slot) {
  constexpr int kSegments = 28;
  const glm::vec3 c = (lo + hi) * 0.5f, r = (hi - lo) * 0.5f;
  const uint32_t top = b.Vertex({c.x, hi.y, c.z}, {0, 1, 0});
  const uint32_t bottom = b.Vertex({c.x, lo.y, c.z}, {0, -1, 0});
  for (int j = 0; j < kSegments; ++j) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(j) / kSegments;
    const float a1 = glm::two_pi<float>() * static_cast<float>(j + 1) / kSegments;
    const glm::vec3 u0(std::cos(a0), 0.f, std::sin(a0)), u1(std::cos(a1), 0.f, std::sin(a1));
    const glm::vec3 p0 = c + u0 * r, p1 = c + u1 * r;
    const glm::vec3 n0 = glm::normalize(u0 / glm::max(r, glm::vec3(1e-6f)));
    const glm::vec3 n1 = glm::normalize(u1 / glm::max(r, glm::vec3(1e-6f)));
    const uint32_t s0 = b.Vertex({p0.x, lo.y, p0.z}, n0), s1 = b.Vertex({p1.x, lo.y, p1.z}, n1);
    const uint32_t s2 = b.Vertex({p1.x, hi.y, p1.z}, n1), s3 = b.Vertex({p0.x, hi.y, p0.z}, n0);
    b.Quad(slot, s0, s1, s2, s3);
    // Caps with a rim in the edge colour.
    const uint32_t t0 = b.Vertex({p0.x, hi.y, p0.z}, {0, 1, 0}, {0.6f, 0}),
                   t1 = b.Vertex({p1.x, hi.y, p1.z}, {0, 1, 0}, {0.6f, 0});
    b.Triangle(slot, top, t0, t1);
    const uint32_t b0 = b.Vertex({p0.x, lo.y, p0.z}, {0, -1, 0}),
                   b1 = b.Vertex({p1.x, lo.y, p1.z}, {0, -1, 0});
    b.Triangle(slot, bottom, b1, b0);
  }
}

void Shape(Builder& b, engine::MeshShape shape, glm::vec3 lo, glm::vec3 hi, float wall, int slot);

// Floor and four walls; the floor (slot 1) shows the cells.
void Basket(Builder& b, glm::vec3 lo, glm::vec3 hi, float wall, int wallSlot, int floorSlot, bool cells) {
  const float w = std::clamp(wall, 0.f, 0.5f * std::min(hi.x - lo.x, hi.z - lo.z));
  const float floorTop = std::min(lo.y + w, hi.y);
  const float bevel = w * 0.35f;
  ChamferedBox(b, {lo.x + w, lo.y, lo.z + w}, {hi.x - w, floorTop, hi.z - w}, bevel * 0.5f, floorSlot, cells);
  ChamferedBox(b, {lo.x, lo.y, lo.z}, {lo.x + w, hi.y, hi.z}, bevel, wallSlot);
  ChamferedBox(b, {hi.x - w, lo.y, lo.z}, {hi.x, hi.y, hi.z}, bevel, wallSlot);
  ChamferedBox(b, {lo.x + w, lo.y, lo.z}, {hi.x - w, hi.y, lo.z + w}, bevel, wallSlot);
  ChamferedBox(b, {lo.x + w, lo.y, hi.z - w}, {hi.x - w, hi.y, hi.z}, bevel, wallSlot);
}

// Sides, top and a bottom board whose upper face lies at the bounds' bottom,
// so that what stands at the unit's origin stands on the board, not in it;
// a thin back panel (slot 1) closes the unit.
void ShelfFrame(Builder& b, glm::vec3 lo, glm::vec3 hi, float wall, int slot) {
  const float w = std::max(wall, 0.f);
  const float bevel = w * 0.3f;
  ChamferedBox(b, {lo.x, lo.y - w, lo.z}, {hi.x, lo.y, hi.z}, bevel, slot);
  ChamferedBox(b, {lo.x, hi.y - w, lo.z}, {hi.x, hi.y, hi.z}, bevel, slot);
  ChamferedBox(b, {lo.x, lo.y - w, lo.z}, {lo.x + w, hi.y, hi.z}, bevel, slot);
  ChamferedBox(b, {hi.x - w, lo.y - w, lo.z}, {hi.x, hi.y, hi.z}, bevel, slot);
  ChamferedBox(b, {lo.x + w, lo.y, hi.z - w * 0.4f}, {hi.x - w, hi.y - w, hi.z}, 0.f, 1);
}

void Shape(Builder& b, engine::MeshShape shape, glm::vec3 lo, glm::vec3 hi, float wall, int slot) {
  using engine::MeshShape;
  const glm::vec3 size = hi - lo;
  switch (shape) {
    case MeshShape::Box:
      if (std::min({size.x, size.y, size.z}) <= 0.f)
        Backdrop(b, lo, hi, slot);
      else
        ChamferedBox(b, lo, hi, 0.08f * std::min({size.x, size.y, size.z}), slot);
      break;
    case MeshShape::Basket:
      Basket(b, lo, hi, wall, slot, slot == 0 ? 1 : slot, true);
      break;
    case MeshShape::Tray:
      Basket(b, lo, hi, wall, slot, slot, false);
      break;
    case MeshShape::ShelfFrame:
      ShelfFrame(b, lo, hi, wall, slot);
      break;
    case MeshShape::Sphere:
      Ellipsoid(b, lo, hi, slot);
      break;
    case MeshShape::Cylinder:
      Cylinder(b, lo, hi, slot);
      break;
    case MeshShape::Composite:  // a composite inside a composite has no parts of its own
      ChamferedBox(b, lo, hi, 0.08f * std::min({size.x, size.y, size.z}), slot);
      break;
  }
}

}  // namespace

MeshData BuildMesh(const engine::Mesh& mesh) {
  Builder b;
  if (mesh.shape == engine::MeshShape::Composite) {
    for (const engine::MeshPart& part : mesh.parts)
      Shape(b, part.shape, part.min, part.max, mesh.wall, std::max(part.materialSlot, 0));
  } else {
    Shape(b, mesh.shape, mesh.boundsMin, mesh.boundsMax, mesh.wall, 0);
  }
  return b.Finish();
}

}  // namespace backends::gl
