#include "backends/gl/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace backends::gl {
namespace {

// How finely a curve is cut: by its size, so a cherry or a chain link costs a
// few triangles and a melon enough to look round (`size` in local units).

using engine::SurfacePattern;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Collects triangles per material slot; Finish() lays them out slot by slot.
// Vertices take the pattern set last.
class Builder {
 public:
  explicit Builder(MeshDetail detail) : detail_(detail) {}

  // Steps round a curve of `size`: more for larger ones, `least` to `most`
  // (half as many for a shadow's outline, never under four).
  int Steps(float size, int least, int most) const {
    if (detail_ == MeshDetail::Shadow) {
      least = std::max(4, least / 2);
      most = std::max(least, most / 2);
    }
    return std::clamp(
        static_cast<int>(std::lround(static_cast<float>(most) * std::sqrt(std::max(size, 0.f) / 0.5f))),
        least, most);
  }
  MeshDetail detail() const { return detail_; }

  uint32_t Vertex(vec3 p, vec3 n, vec2 surface = {0.f, 0.f}) {
    surface.y = static_cast<float>(pattern_);
    data_.vertices.push_back({p, n, surface, patternOrigin_, {1.f, rim_}});
    return static_cast<uint32_t>(data_.vertices.size() - 1);
  }
  void Triangle(int slot, uint32_t a, uint32_t b, uint32_t c) {
    // Grouped by what its first vertex is drawn with.
    const MeshVertex& v = data_.vertices[a];
    auto& list = perSlot_[{slot, static_cast<int>(v.surface.y + 0.5f), v.shade.y < 0.5f}];
    list.insert(list.end(), {a, b, c});
  }
  void Quad(int slot, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(slot, a, b, c);
    Triangle(slot, a, c, d);
  }
  // Quads over a grid of `rows` x `columns` vertices laid out row by row from `first`.
  void Grid(int slot, uint32_t first, int rows, int columns) {
    for (int i = 0; i + 1 < rows; ++i)
      for (int j = 0; j + 1 < columns; ++j) {
        const uint32_t a = first + static_cast<uint32_t>(i * columns + j);
        const uint32_t c = a + static_cast<uint32_t>(columns);
        Quad(slot, a, a + 1, c + 1, c);
      }
  }

  void SetPattern(SurfacePattern pattern, vec3 origin) {
    pattern_ = static_cast<int>(pattern);
    patternOrigin_ = origin;
  }
  void SetRim(float rim) { rim_ = rim; }

  size_t vertexCount() const { return data_.vertices.size(); }
  MeshVertex& vertex(size_t i) { return data_.vertices[i]; }
  MeshData& data() { return data_; }

  MeshData Finish() {
    for (auto& [key, list] : perSlot_) {
      const auto& [slot, pattern, backdrop] = key;
      MeshRange r{slot, static_cast<uint32_t>(data_.indices.size()), static_cast<uint32_t>(list.size()), pattern,
                  backdrop};
      data_.indices.insert(data_.indices.end(), list.begin(), list.end());
      data_.ranges.push_back(r);
    }
    return std::move(data_);
  }

 private:
  MeshDetail detail_;
  MeshData data_;
  std::map<std::tuple<int, int, bool>, std::vector<uint32_t>> perSlot_;
  int pattern_ = 0;
  vec3 patternOrigin_{0.f};
  float rim_ = 1.f;
};

// A block whose twelve edges are cut by `bevel`: six faces, twelve edge strips
// and eight corner triangles. The strips and corners carry the edge flag.
void ChamferedBox(Builder& b, vec3 lo, vec3 hi, float bevel, int slot) {
  const vec3 c = (lo + hi) * 0.5f;
  const vec3 h = glm::max((hi - lo) * 0.5f, vec3(0.f));
  const float e = std::clamp(bevel, 0.f, 0.9f * std::min({h.x, h.y, h.z}));
  const vec3 inner = h - vec3(e);

  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        const glm::ivec3 d(dx, dy, dz);
        const int nonZero = (dx != 0) + (dy != 0) + (dz != 0);
        if (nonZero == 0) continue;
        const vec3 n = glm::normalize(vec3(d));
        const vec2 edge(nonZero == 1 ? 0.f : 1.f, 0.f);
        if (nonZero == 1) {
          const int a = dx ? 0 : dy ? 1 : 2;
          const int u = (a + 1) % 3, v = (a + 2) % 3;
          const float s = static_cast<float>(d[a]);
          uint32_t idx[4];
          const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
          for (int i = 0; i < 4; ++i) {
            vec3 p(0.f);
            p[a] = s * h[a];
            p[u] = su[i] * inner[u];
            p[v] = sv[i] * inner[v];
            idx[i] = b.Vertex(c + p, n);
          }
          b.Quad(slot, idx[0], idx[1], idx[2], idx[3]);
        } else if (nonZero == 2) {
          const int w = !dx ? 0 : !dy ? 1 : 2;
          const int a = (w + 1) % 3, o = (w + 2) % 3;
          vec3 p1(0.f), p2(0.f);
          p1[a] = static_cast<float>(d[a]) * h[a];
          p1[o] = static_cast<float>(d[o]) * inner[o];
          p2[a] = static_cast<float>(d[a]) * inner[a];
          p2[o] = static_cast<float>(d[o]) * h[o];
          vec3 q[4] = {p1, p1, p2, p2};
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
            vec3 p;
            for (int k = 0; k < 3; ++k) p[k] = static_cast<float>(d[k]) * (k == i ? h[k] : inner[k]);
            idx[i] = b.Vertex(c + p, n, edge);
          }
          b.Triangle(slot, idx[0], idx[1], idx[2]);
        }
      }
}

// A box whose edges and corners are quarter rounds of `radius`, smoothly
// shaded: each face is a grid whose outer rows bend round onto the next face.
void RoundedBox(Builder& b, vec3 lo, vec3 hi, float radius, int slot) {
  const vec3 c = (lo + hi) * 0.5f;
  const vec3 h = glm::max((hi - lo) * 0.5f, vec3(0.f));
  const float r = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
  // Rows per quarter round on each face; one for a small round or a shadow.
  const int kSteps = r < 0.08f || b.detail() == MeshDetail::Shadow ? 1 : 2;
  const vec3 inner = h - vec3(r);
  const auto samples = [&](int axis) {
    std::vector<float> s;
    if (r > 0.f)
      for (int k = 0; k < kSteps; ++k) s.push_back(-h[axis] + r * static_cast<float>(k) / kSteps);
    s.push_back(-inner[axis]);
    if (inner[axis] > 1e-6f) s.push_back(inner[axis]);
    if (r > 0.f)
      for (int k = 1; k <= kSteps; ++k) s.push_back(inner[axis] + r * static_cast<float>(k) / kSteps);
    return s;
  };
  const std::vector<float> axes[3] = {samples(0), samples(1), samples(2)};
  for (int a = 0; a < 3; ++a)
    for (int sign = -1; sign <= 1; sign += 2) {
      const int u = (a + 1) % 3, v = (a + 2) % 3;
      const uint32_t first = static_cast<uint32_t>(b.vertexCount());
      for (float sv : axes[v])
        for (float su : axes[u]) {
          vec3 p(0.f);
          p[a] = static_cast<float>(sign) * h[a];
          p[u] = su;
          p[v] = sv;
          const vec3 q = glm::clamp(p, -inner, inner);
          const vec3 d = p - q;
          const float len = glm::length(d);
          vec3 n(0.f);
          n[a] = static_cast<float>(sign);
          if (len > 1e-7f && r > 0.f) n = d / len;
          b.Vertex(c + (r > 0.f ? q + n * r : p), n);
        }
      b.Grid(slot, first, static_cast<int>(axes[v].size()), static_cast<int>(axes[u].size()));
    }
}

// A flat box (one extent zero) is a backdrop: the second colour blends in
// towards its top, a soft gradient.
void Backdrop(Builder& b, vec3 lo, vec3 hi, int slot) {
  const vec3 size = hi - lo;
  const int flat = size.z <= 0.f ? 2 : size.y <= 0.f ? 1 : 0;
  const int u = flat == 1 ? 0 : (flat + 1) % 3, v = flat == 1 ? 2 : (flat + 2) % 3;
  vec3 n(0.f);
  n[flat] = flat == 1 ? 1.f : -1.f;  // a floor faces up; a wall faces the viewer looking along +z
  uint32_t idx[4];
  const float su[4] = {0, 1, 1, 0}, sv[4] = {0, 0, 1, 1};
  b.SetRim(0.f);
  for (int i = 0; i < 4; ++i) {
    vec3 p = lo;
    p[u] += su[i] * size[u];
    p[v] += sv[i] * size[v];
    const float up = flat == 1 ? 0.f : (v == 1 ? sv[i] : su[i]);  // the gradient climbs along y
    idx[i] = b.Vertex(p, n, {up, 0.f});
  }
  b.SetRim(1.f);
  b.Quad(slot, idx[0], idx[1], idx[2], idx[3]);
}

void Ellipsoid(Builder& b, vec3 lo, vec3 hi, int slot) {
  const vec3 c = (lo + hi) * 0.5f, r = (hi - lo) * 0.5f;
  const int kSegments = b.Steps(std::max({r.x, r.y, r.z}), 8, 16), kRings = std::max(4, kSegments * 5 / 8);
  const vec3 safeR = glm::max(r, vec3(1e-6f));
  const uint32_t first = static_cast<uint32_t>(b.vertexCount());
  for (int i = 0; i <= kRings; ++i) {
    const float theta = glm::pi<float>() * static_cast<float>(i) / kRings;
    for (int j = 0; j <= kSegments; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / kSegments;
      const vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      b.Vertex(c + unit * r, glm::normalize(unit / safeR));
    }
  }
  b.Grid(slot, first, kRings + 1, kSegments + 1);
}

void Cylinder(Builder& b, vec3 lo, vec3 hi, int slot) {
  constexpr int kSegments = 18;
  const vec3 c = (lo + hi) * 0.5f, r = (hi - lo) * 0.5f;
  const uint32_t top = b.Vertex({c.x, hi.y, c.z}, {0, 1, 0});
  const uint32_t bottom = b.Vertex({c.x, lo.y, c.z}, {0, -1, 0});
  for (int j = 0; j < kSegments; ++j) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(j) / kSegments;
    const float a1 = glm::two_pi<float>() * static_cast<float>(j + 1) / kSegments;
    const vec3 u0(std::cos(a0), 0.f, std::sin(a0)), u1(std::cos(a1), 0.f, std::sin(a1));
    const vec3 p0 = c + u0 * r, p1 = c + u1 * r;
    const vec3 n0 = glm::normalize(u0 / glm::max(r, vec3(1e-6f)));
    const vec3 n1 = glm::normalize(u1 / glm::max(r, vec3(1e-6f)));
    const uint32_t s0 = b.Vertex({p0.x, lo.y, p0.z}, n0), s1 = b.Vertex({p1.x, lo.y, p1.z}, n1);
    const uint32_t s2 = b.Vertex({p1.x, hi.y, p1.z}, n1), s3 = b.Vertex({p0.x, hi.y, p0.z}, n0);
    b.Quad(slot, s0, s1, s2, s3);
    const uint32_t t0 = b.Vertex({p0.x, hi.y, p0.z}, {0, 1, 0}), t1 = b.Vertex({p1.x, hi.y, p1.z}, {0, 1, 0});
    b.Triangle(slot, top, t0, t1);
    const uint32_t b0 = b.Vertex({p0.x, lo.y, p0.z}, {0, -1, 0}), b1 = b.Vertex({p1.x, lo.y, p1.z}, {0, -1, 0});
    b.Triangle(slot, bottom, b1, b0);
  }
}

// A surface of revolution. The profile's radius scales to the bounds' half
// extents along x and z (an elliptic lathe for unequal ones) and its height to
// the bounds' height. Normals follow the profile smoothly except where a
// point repeats.
void Lathe(Builder& b, vec3 lo, vec3 hi, const std::vector<vec2>& profile, int slot) {
  if (profile.size() < 2) return;
  const vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
  const int kSegments = b.Steps(std::max(h.x, h.z), 8, 16);
  const float ax = std::max(h.x, 1e-6f), az = std::max(h.z, 1e-6f), height = hi.y - lo.y;
  const float mean = 0.5f * (ax + az);
  // The profile's segments as real-space directions (radius in mean units).
  const auto dir = [&](size_t i) {
    const vec2 d((profile[i + 1].x - profile[i].x) * mean, (profile[i + 1].y - profile[i].y) * height);
    const float len = glm::length(d);
    return len > 1e-9f ? d / len : vec2(0.f);
  };
  struct Ring {
    vec2 point;
    vec2 tangent;  // (d radius, d height) in real space, unit
  };
  std::vector<Ring> rings;
  const size_t n = profile.size();
  for (size_t i = 0; i < n; ++i) {
    const bool repeatsPrev = i > 0 && profile[i] == profile[i - 1];
    const bool repeatsNext = i + 1 < n && profile[i] == profile[i + 1];
    if (repeatsPrev && repeatsNext) continue;
    vec2 t(0.f);
    if (i > 0 && !repeatsPrev) t += dir(i - 1);
    if (i + 1 < n && !repeatsNext) t += dir(i);
    if (repeatsPrev && i + 1 < n) t = dir(i);
    if (repeatsNext && i > 0) t = dir(i - 1);
    const float len = glm::length(t);
    rings.push_back({profile[i], len > 1e-9f ? t / len : vec2(0.f, 1.f)});
  }
  const uint32_t first = static_cast<uint32_t>(b.vertexCount());
  for (const Ring& ring : rings) {
    const float dr = ring.tangent.x / mean, dy = ring.tangent.y;
    for (int j = 0; j <= kSegments; ++j) {
      const float phi = glm::two_pi<float>() * static_cast<float>(j) / kSegments;
      const float cs = std::cos(phi), sn = std::sin(phi);
      const vec3 p(c.x + ring.point.x * ax * cs, lo.y + ring.point.y * height, c.z + ring.point.x * az * sn);
      vec3 normal(az * dy * cs, -ax * az * dr, ax * dy * sn);
      const float len = glm::length(normal);
      normal = len > 1e-12f ? normal / len : vec3(0.f, dr < 0.f ? 1.f : -1.f, 0.f);
      b.Vertex(p, normal);
    }
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    if (rings[i].point == rings[i + 1].point) continue;  // the two sides of a crease
    const uint32_t a = first + static_cast<uint32_t>(i * (kSegments + 1));
    for (int j = 0; j < kSegments; ++j) {
      const uint32_t p = a + static_cast<uint32_t>(j), q = p + static_cast<uint32_t>(kSegments + 1);
      b.Quad(slot, p, p + 1, q + 1, q);
    }
  }
}

// A ring about the y axis inscribed in the bounds: its centre line an ellipse
// `tube` inside the bounds across x and z, the tube as tall as the bounds.
// A part ring has round ends closed by discs.
void Torus(Builder& b, vec3 lo, vec3 hi, float tube, float arcDegrees, int slot) {
  const vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
  const int kSides = b.Steps(tube * 4.f, 5, 10);
  const float rx = std::max(h.x - tube, 1e-5f), rz = std::max(h.z - tube, 1e-5f);
  const float ry = std::max(h.y, 1e-5f), tr = std::max(tube, 1e-5f);
  const float arc = glm::radians(std::clamp(arcDegrees, 1.f, 360.f));
  const int ringSteps =
      std::max(4, static_cast<int>(std::ceil(static_cast<float>(b.Steps(std::max(h.x, h.z), 8, 24)) * arc /
                                             glm::two_pi<float>())));
  const auto frame = [&](float phi, vec3& centre, vec3& out) {
    centre = c + vec3(rx * std::cos(phi), 0.f, rz * std::sin(phi));
    out = glm::normalize(vec3(std::cos(phi) / rx, 0.f, std::sin(phi) / rz));
  };
  const uint32_t first = static_cast<uint32_t>(b.vertexCount());
  for (int i = 0; i <= ringSteps; ++i) {
    const float phi = arc * static_cast<float>(i) / static_cast<float>(ringSteps);
    vec3 centre, out;
    frame(phi, centre, out);
    for (int j = 0; j <= kSides; ++j) {
      const float theta = glm::two_pi<float>() * static_cast<float>(j) / kSides;
      const vec3 p = centre + out * (tr * std::cos(theta)) + vec3(0.f, ry * std::sin(theta), 0.f);
      const vec3 n = glm::normalize(out * (std::cos(theta) / tr) + vec3(0.f, std::sin(theta) / ry, 0.f));
      b.Vertex(p, n);
    }
  }
  b.Grid(slot, first, ringSteps + 1, kSides + 1);
  if (arc >= glm::two_pi<float>() - 1e-4f) return;
  for (int end = 0; end < 2; ++end) {
    const float phi = end ? arc : 0.f;
    vec3 centre, out;
    frame(phi, centre, out);
    const vec3 along = glm::normalize(vec3(-rx * std::sin(phi), 0.f, rz * std::cos(phi))) * (end ? 1.f : -1.f);
    const uint32_t mid = b.Vertex(centre, along);
    for (int j = 0; j < kSides; ++j) {
      const float t0 = glm::two_pi<float>() * static_cast<float>(j) / kSides;
      const float t1 = glm::two_pi<float>() * static_cast<float>(j + 1) / kSides;
      const uint32_t p0 = b.Vertex(centre + out * (tr * std::cos(t0)) + vec3(0.f, ry * std::sin(t0), 0.f), along);
      const uint32_t p1 = b.Vertex(centre + out * (tr * std::cos(t1)) + vec3(0.f, ry * std::sin(t1), 0.f), along);
      b.Triangle(slot, mid, p0, p1);
    }
  }
}

// A round tube along a polyline, its radius varying from point to point; the
// cross-sections turn with the line without twisting. Ends with a radius are
// closed by discs.
void Tube(Builder& b, const std::vector<vec4>& path, int slot) {
  const size_t n = path.size();
  if (n < 2) return;
  float thickest = 0.f;
  for (const vec4& q : path) thickest = std::max(thickest, q.w);
  const int kSides = b.Steps(thickest * 2.f, 5, 10);
  std::vector<vec3> tangents(n);
  for (size_t i = 0; i < n; ++i) {
    const vec3 a(path[i == 0 ? 0 : i - 1]), z(path[i + 1 < n ? i + 1 : n - 1]);
    const vec3 d = z - a;
    tangents[i] = glm::length(d) > 1e-9f ? glm::normalize(d) : vec3(0.f, 1.f, 0.f);
  }
  vec3 normal = std::abs(tangents[0].y) < 0.9f ? vec3(0.f, 1.f, 0.f) : vec3(1.f, 0.f, 0.f);
  const uint32_t first = static_cast<uint32_t>(b.vertexCount());
  std::vector<vec3> normals(n), binormals(n);
  for (size_t i = 0; i < n; ++i) {
    const vec3 t = tangents[i];
    normal = normal - t * glm::dot(normal, t);
    normal = glm::length(normal) > 1e-9f ? glm::normalize(normal) : glm::normalize(glm::cross(t, vec3(0, 0, 1)));
    const vec3 binormal = glm::cross(t, normal);
    normals[i] = normal;
    binormals[i] = binormal;
    // The surface leans where the radius changes along the line.
    const size_t ia = i == 0 ? 0 : i - 1, iz = i + 1 < n ? i + 1 : n - 1;
    const float run = glm::length(vec3(path[iz]) - vec3(path[ia]));
    const float slope = run > 1e-9f ? (path[iz].w - path[ia].w) / run : 0.f;
    for (int j = 0; j <= kSides; ++j) {
      const float theta = glm::two_pi<float>() * static_cast<float>(j) / kSides;
      const vec3 radial = normal * std::cos(theta) + binormal * std::sin(theta);
      b.Vertex(vec3(path[i]) + radial * path[i].w, glm::normalize(radial - t * slope));
    }
  }
  b.Grid(slot, first, static_cast<int>(n), kSides + 1);
  for (int end = 0; end < 2; ++end) {
    const size_t i = end ? n - 1 : 0;
    if (path[i].w <= 1e-6f) continue;
    const vec3 out = tangents[i] * (end ? 1.f : -1.f);
    const uint32_t mid = b.Vertex(vec3(path[i]), out);
    for (int j = 0; j < kSides; ++j) {
      uint32_t p[2];
      for (int k = 0; k < 2; ++k) {
        const float theta = glm::two_pi<float>() * static_cast<float>(j + k) / kSides;
        const vec3 radial = normals[i] * std::cos(theta) + binormals[i] * std::sin(theta);
        p[k] = b.Vertex(vec3(path[i]) + radial * path[i].w, out);
      }
      b.Triangle(slot, mid, p[0], p[1]);
    }
  }
}

// A woven basket: a floor (slot `floorSlot`, its cells drawn on it), four
// walls of weave and a rounded rim along their top (slot 2 when the renderer
// has one, else the walls' slot).
void Basket(Builder& b, vec3 lo, vec3 hi, float wall, int wallSlot, int floorSlot) {
  const float w = std::clamp(wall, 0.f, 0.5f * std::min(hi.x - lo.x, hi.z - lo.z));
  const float floorTop = std::min(lo.y + w * 0.5f, hi.y);
  const float rimHeight = std::min(w * 2.4f, (hi.y - lo.y) * 0.3f);
  b.SetPattern(SurfacePattern::Cells, {lo.x + w, floorTop, lo.z + w});
  RoundedBox(b, {lo.x + w * 0.5f, lo.y, lo.z + w * 0.5f}, {hi.x - w * 0.5f, floorTop, hi.z - w * 0.5f}, w * 0.2f,
             floorSlot);
  b.SetPattern(SurfacePattern::Weave, lo);
  const float top = hi.y - rimHeight * 0.6f;
  const float r = w * 0.45f;
  RoundedBox(b, {lo.x, lo.y, lo.z}, {lo.x + w, top, hi.z}, r, wallSlot);
  RoundedBox(b, {hi.x - w, lo.y, lo.z}, {hi.x, top, hi.z}, r, wallSlot);
  RoundedBox(b, {lo.x + w * 0.5f, lo.y, lo.z}, {hi.x - w * 0.5f, top, lo.z + w}, r, wallSlot);
  RoundedBox(b, {lo.x + w * 0.5f, lo.y, hi.z - w}, {hi.x - w * 0.5f, top, hi.z}, r, wallSlot);
  b.SetPattern(SurfacePattern::None, lo);
  // The rim: a thick rounded band a little wider than the walls.
  const float rimR = rimHeight * 0.5f;
  const float y0 = hi.y - rimHeight;
  const float band = w * 1.5f;
  RoundedBox(b, {lo.x, y0, lo.z}, {lo.x + band, hi.y, hi.z}, rimR, 2);
  RoundedBox(b, {hi.x - band, y0, lo.z}, {hi.x, hi.y, hi.z}, rimR, 2);
  RoundedBox(b, {lo.x, y0, lo.z}, {hi.x, hi.y, lo.z + band}, rimR, 2);
  RoundedBox(b, {lo.x, y0, hi.z - band}, {hi.x, hi.y, hi.z}, rimR, 2);
}

// A tray: a rounded board with low rounded rims.
void Tray(Builder& b, vec3 lo, vec3 hi, float wall, int slot) {
  const float w = std::clamp(wall, 0.f, 0.5f * std::min(hi.x - lo.x, hi.z - lo.z));
  const float board = std::min(lo.y + w, hi.y);
  RoundedBox(b, lo, {hi.x, board, hi.z}, w * 0.5f, slot);
  const float r = w * 0.5f;
  RoundedBox(b, {lo.x, lo.y, lo.z}, {lo.x + w, hi.y, hi.z}, r, slot);
  RoundedBox(b, {hi.x - w, lo.y, lo.z}, {hi.x, hi.y, hi.z}, r, slot);
  RoundedBox(b, {lo.x, lo.y, lo.z}, {hi.x, hi.y, lo.z + w}, r, slot);
  RoundedBox(b, {lo.x, lo.y, hi.z - w}, {hi.x, hi.y, hi.z}, r, slot);
}

// Sides, top and a bottom board whose upper face lies at the bounds' bottom,
// so that what stands at the unit's origin stands on the board, not in it;
// a thin back panel (slot 1) closes the unit.
void ShelfFrame(Builder& b, vec3 lo, vec3 hi, float wall, int slot) {
  const float w = std::max(wall, 0.f);
  const float r = w * 0.35f;
  RoundedBox(b, {lo.x, lo.y - w, lo.z}, {hi.x, lo.y, hi.z}, r, slot);
  RoundedBox(b, {lo.x, hi.y - w, lo.z}, {hi.x, hi.y, hi.z}, r, slot);
  RoundedBox(b, {lo.x, lo.y - w, lo.z}, {lo.x + w, hi.y, hi.z}, r, slot);
  RoundedBox(b, {hi.x - w, lo.y - w, lo.z}, {hi.x, hi.y, hi.z}, r, slot);
  ChamferedBox(b, {lo.x + w, lo.y, hi.z - w * 0.4f}, {hi.x - w, hi.y - w, hi.z}, 0.f, 1);
}

// Darkens the vertices from `first` on towards the foot of the mesh, where
// it meets what it stands on, so items read apart from their floor and from
// each other when stacked.
void BakeFootOcclusion(Builder& b, size_t first, float bottom, float height) {
  // The shelter reaches a little way up: a third of a small model, never
  // more than half a unit (a shelf unit darkens only at its bottom board).
  const float reach = std::clamp(height * 0.35f, 1e-4f, 0.45f);
  for (size_t i = first; i < b.vertexCount(); ++i) {
    MeshVertex& v = b.vertex(i);
    const float t = std::clamp((v.position.y - bottom) / reach, 0.f, 1.f);
    const float facingDown = std::max(-v.normal.y, 0.f);
    v.shade.x *= (0.62f + 0.38f * t * (2.f - t)) * (1.f - 0.25f * facingDown);
  }
}

void Part(Builder& b, const engine::MeshPart& part, float wall) {
  using engine::MeshShape;
  const size_t first = b.vertexCount();
  const vec3 lo = glm::min(part.min, part.max), hi = glm::max(part.min, part.max);
  const vec3 size = hi - lo;
  const int slot = std::max(part.materialSlot, 0);
  b.SetPattern(part.pattern, lo);
  switch (part.shape) {
    case MeshShape::Box:
      if (std::min({size.x, size.y, size.z}) <= 0.f)
        Backdrop(b, lo, hi, slot);
      else
        ChamferedBox(b, lo, hi, 0.08f * std::min({size.x, size.y, size.z}), slot);
      break;
    case MeshShape::RoundedBox:
      RoundedBox(b, lo, hi, part.radius, slot);
      break;
    case MeshShape::Basket:
      Basket(b, lo, hi, wall, slot, slot == 0 ? 1 : slot);
      break;
    case MeshShape::Tray:
      Tray(b, lo, hi, wall, slot);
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
    case MeshShape::Lathe:
      Lathe(b, lo, hi, part.profile, slot);
      break;
    case MeshShape::Torus:
      Torus(b, lo, hi, part.radius, part.arc, slot);
      break;
    case MeshShape::Tube:
      Tube(b, part.path, slot);
      break;
    case MeshShape::Composite:  // a composite inside a composite has no parts of its own
      ChamferedBox(b, lo, hi, 0.08f * std::min({size.x, size.y, size.z}), slot);
      break;
  }
  b.SetPattern(SurfacePattern::None, vec3(0.f));
  if (!part.rotated()) return;
  const glm::quat q = engine::EulerToQuat(part.rotation);
  const vec3 c = (lo + hi) * 0.5f;
  for (size_t i = first; i < b.vertexCount(); ++i) {
    MeshVertex& v = b.vertex(i);
    v.position = c + q * (v.position - c);
    v.normal = q * v.normal;
    v.patternOrigin = c + q * (v.patternOrigin - c);
  }
}

bool IsBackdrop(const engine::MeshPart& part) {
  const vec3 size = glm::abs(part.max - part.min);
  return part.shape == engine::MeshShape::Box && std::min({size.x, size.y, size.z}) <= 0.f;
}

// A wall: an upright flat panel. It takes shadows and casts none; a level
// panel (a floor, a counter top) does cast: it keeps light from what lies
// under it.
bool IsWall(const engine::MeshPart& part) {
  return IsBackdrop(part) && std::abs(part.max.y - part.min.y) > 0.f;
}

}  // namespace

MeshData BuildMesh(const engine::Mesh& mesh, MeshDetail detail) {
  Builder b(detail);
  if (mesh.shape == engine::MeshShape::Composite) {
    bool onlyBackdrops = !mesh.parts.empty(), onlyWalls = !mesh.parts.empty();
    for (const engine::MeshPart& part : mesh.parts) {
      Part(b, part, mesh.wall);
      onlyBackdrops = onlyBackdrops && IsBackdrop(part);
      onlyWalls = onlyWalls && IsWall(part);
    }
    // Models (groceries, toys, units) darken towards their foot.
    if (!onlyBackdrops) BakeFootOcclusion(b, 0, mesh.boundsMin.y, mesh.boundsMax.y - mesh.boundsMin.y);
    MeshData data = b.Finish();
    data.castsShadow = mesh.castsShadows && !onlyWalls;
    return data;
  }
  engine::MeshPart whole;
  whole.shape = mesh.shape;
  whole.min = mesh.boundsMin;
  whole.max = mesh.boundsMax;
  Part(b, whole, mesh.wall);
  MeshData data = b.Finish();
  data.castsShadow = mesh.castsShadows && !IsWall(whole);
  return data;
}

}  // namespace backends::gl
