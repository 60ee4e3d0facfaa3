/*
 * Draws small UI pictures in code and returns them as RGBA bitmaps. A request is clamped in size,
 * its name is looked up in a table, and the matching function lays shapes one over another on a
 * canvas. A shape is a signed distance function paired with a colour function, so sizes are
 * computed from the requested pixels and edges are smoothed at any resolution. The order of fills
 * matters, since later ones cover earlier ones. Row 0 is the bottom of the picture, so adding to y
 * moves a shape up. Colours are given with straight alpha, stored premultiplied, and divided back
 * when a pixel is read.
 */
#include "backends/gl/sprite_factory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <glm/gtc/constants.hpp>

namespace backends::gl {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// --- signed distances, in pixels (negative inside) ---
float RoundRect(vec2 p, vec2 c, vec2 half, float r) {
  // The radius is capped at the shorter half side, so callers may pass a huge value to get fully
  // round ends.
  r = std::min({r, half.x, half.y});
  // Distance past the inner rectangle left when the corners are taken off. With half (10, 4) and r
  // 4, a point 12 right of the centre gives q = (6, 0), and the result is 6 + 0 - 4 = 2 pixels
  // outside.
  const vec2 q = glm::abs(p - c) - half + vec2(r);
  // The first term measures outside the inner rectangle, the second is its negative depth inside;
  // one of them is zero at any point.
  return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
float Circle(vec2 p, vec2 c, float r) {
  return glm::length(p - c) - r;
}
float Capsule(vec2 p, vec2 a, vec2 b, float r) {
  const vec2 pa = p - a, ba = b - a;
  // The position along the segment, held to 0..1 so that points beyond an end measure to that end,
  // which rounds it. The 1e-6 floor avoids 0/0 when a equals b, and the shape is then a circle.
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.f, 1.f);
  return glm::length(pa - ba * h) - r;
}
// Takes the distance to the nearest edge and finds the sign by counting crossings, so winding does
// not matter and concave outlines such as stars work. Neighbouring points must differ, since each
// edge's squared length is a divisor. An empty list gives 1e9, which counts as outside everywhere.
float Polygon(vec2 p, const std::vector<vec2>& v) {
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const vec2 e = v[j] - v[i], w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::length(b));
    // Flips for each edge that crosses the point's height to its right; an odd number of flips
    // means inside. The first test also guarantees that the two heights differ, so the division in
    // the second is never by zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}
vec2 Rotate(vec2 p, vec2 c, float angle) {
  const float s = std::sin(angle), co = std::cos(angle);
  const vec2 q = p - c;
  return c + vec2(co * q.x - s * q.y, s * q.x + co * q.y);
}
// Ten points, 36 degrees apart, starting straight up and alternating between the outer and inner
// radius, which makes a five-pointed star.
std::vector<vec2> StarPoints(vec2 c, float outer, float inner) {
  std::vector<vec2> pts;
  for (int i = 0; i < 10; ++i) {
    const float a =
        0.5f * std::numbers::pi_v<float> + std::numbers::pi_v<float> * static_cast<float>(i) / 5.f;
    const float r = i % 2 ? inner : outer;
    pts.push_back(c + r * vec2(std::cos(a), std::sin(a)));
  }
  return pts;
}

using Field = std::function<float(vec2)>;
using Paint = std::function<vec4(vec2)>;

// Composites shapes over each other in premultiplied alpha.
class Painter {
 public:
  // The canvas starts fully transparent. Both sides must be positive, as the casts to size_t would
  // turn a negative one into a huge count; GenerateSprite's clamp ensures this.
  Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), vec4(0.f)) {}

  // Visits every pixel of the canvas for each shape, so the cost grows with the number of fills
  // times the area. The colour function runs only where the shape covers something.
  void Fill(const Field& sdf, const Paint& paint) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // Sampled at the pixel's centre, so pixel (0, 0) is measured at (0.5, 0.5).
        const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        // Turns distance into a one-pixel soft edge: -0.5 or less is full, 0 is half, 0.5 or more
        // is nothing. This relies on the field being in pixels; a scaled one would blur or harden
        // the edge.
        const float coverage = std::clamp(0.5f - sdf(p), 0.f, 1.f);
        if (coverage <= 0.f) continue;
        const vec4 c = paint(p);
        const float a = c.w * coverage;
        vec4& dst = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
        // The "over" operator on premultiplied values: the new colour is weighted by its own
        // alpha, and what lies below keeps the rest. White at alpha 0.6 on a half-covered pixel
        // adds 0.3 and keeps 0.7 of the old value.
        dst = vec4(vec3(c) * a, a) + dst * (1.f - a);
      }
  }
  void Fill(const Field& sdf, vec4 color) {
    Fill(sdf, [color](vec2) { return color; });
  }
  // A colour from `bottom` to `top` across the bitmap's height.
  Paint Vertical(vec4 bottom, vec4 top) const {
    const float h = static_cast<float>(h_);
    // Captures copies of the colours and the height, not the painter, so the returned function
    // does not depend on the painter's lifetime.
    return [=](vec2 p) { return glm::mix(bottom, top, std::clamp(p.y / h, 0.f, 1.f)); };
  }

  // Writes the rows in canvas order, bottom first, still premultiplied. Each channel is clamped
  // before scaling so that the byte cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
  Bitmap Finish() const {
    Bitmap b{w_, h_, {}};
    b.rgba.reserve(px_.size() * 4);
    for (const vec4& c : px_)
      for (int i = 0; i < 4; ++i)
        b.rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.f, 1.f) * 255.f)));
    return b;
  }

 private:
  int w_, h_;
  std::vector<vec4> px_;
};

vec4 Grey(float v, float a = 1.f) {
  return {v, v, v, a};
}
constexpr vec4 kWhite{1.f};
constexpr vec4 kGold{1.f, 0.80f, 0.22f, 1.f};
constexpr vec4 kGoldLight{1.f, 0.91f, 0.50f, 1.f};
constexpr vec4 kGoldDark{0.86f, 0.55f, 0.10f, 1.f};

// A raised button: a darker lip along the bottom, the face above it.
// The measures every picture is drawn from.
struct Frame {
  vec2 size;     // pixels
  vec2 c;        // the centre
  // Icon measures are fractions of this, so they keep their proportions in a bitmap that is not
  // square.
  float s;       // the shorter side
  // Passed to Capsule as a radius, so the drawn line is twice as wide: at s = 100 this is 9 and
  // the line is 18 pixels.
  float stroke;  // line width of the icons
};

void Button(Painter& g, vec2 size, float radius) {
  // One pixel is left free on each side so that the soft edge is not cut off by the bitmap's
  // border.
  const vec2 c = size * 0.5f, half = size * 0.5f - vec2(1.f);
  const float lip = std::max(2.f, size.y * 0.08f);
  g.Fill([=](vec2 p) { return RoundRect(p, c, half, radius); }, Grey(0.74f));
  // Moving the face up by half the lip while shortening it by the same amount keeps its top edge
  // on the plate's. At height 100 the lip is 8: the plate spans 1 to 99 and the face 9 to 99.
  g.Fill([=](vec2 p) { return RoundRect(p, c + vec2(0, lip * 0.5f), half - vec2(0, lip * 0.5f), radius); },
         g.Vertical(Grey(0.92f), kWhite));
}

void Panel(Painter& g, vec2 size, float radius, float face) {
  const vec2 c = size * 0.5f, half = size * 0.5f - vec2(1.f);
  const float rim = std::max(2.f, std::min(size.x, size.y) * 0.03f);
  g.Fill([=](vec2 p) { return RoundRect(p, c, half, radius); }, Grey(face * 0.86f));
  // The radius shrinks with the size, which keeps the inner and outer corners concentric and the
  // rim equally wide around them.
  g.Fill([=](vec2 p) { return RoundRect(p, c, half - vec2(rim), radius - rim); }, Grey(face));
}

void Star(Painter& g, vec2 size, vec4 fill, vec4 light, vec4 outline) {
  // Set a little below the middle because the top point reaches the full radius while the two
  // lower ones reach only about 0.81 of it downwards.
  const vec2 c = size * vec2(0.5f, 0.47f);
  const float r = std::min(size.x, size.y) * 0.5f;
  const auto outer = StarPoints(c, r * 0.9f, r * 0.45f);
  const auto inner = StarPoints(c, r * 0.74f, r * 0.37f);
  const float round = r * 0.06f;
  // Subtracting a constant from a distance grows the shape by that many pixels and rounds its
  // outer corners.
  g.Fill([=](vec2 p) { return Polygon(p, outer) - round; }, outline);
  g.Fill([=](vec2 p) { return Polygon(p, inner) - round; }, g.Vertical(fill, light));
}

void Padlock(Painter& g, vec2 c, float s, vec4 color) {
  // The absolute value of a circle's distance, less a thickness, is a ring twice that thick. The
  // body is drawn next and covers the ring's lower part, leaving the shackle.
  g.Fill([=](vec2 p) { return std::abs(Circle(p, c + vec2(0, s * 0.18f), s * 0.22f)) - s * 0.06f; }, color);
  g.Fill([=](vec2 p) { return RoundRect(p, c - vec2(0, s * 0.12f), vec2(s * 0.34f, s * 0.26f), s * 0.08f); },
         color);
}

void Coin(Painter& g, vec2 size) {
  const vec2 c = size * 0.5f;
  const float r = std::min(size.x, size.y) * 0.5f - 1.f;
  g.Fill([=](vec2 p) { return Circle(p, c, r); }, kGoldDark);
  // Raised by 6% of the radius, so the dark edge shows about 0.20 r at the bottom but only 0.08 r
  // at the top, which reads as thickness.
  g.Fill([=](vec2 p) { return Circle(p, c + vec2(0, r * 0.06f), r * 0.86f); }, g.Vertical(kGold, kGoldLight));
  g.Fill([=](vec2 p) { return std::abs(Circle(p, c + vec2(0, r * 0.06f), r * 0.58f)) - r * 0.06f; },
         vec4(vec3(kGoldDark), 0.55f));
  g.Fill([=](vec2 p) { return RoundRect(p, c + vec2(0, r * 0.06f), vec2(r * 0.1f, r * 0.3f), r * 0.08f); },
         vec4(vec3(kGoldDark), 0.7f));
}

// Built as a single field, so the centre is a real transparent hole; a later fill could only paint
// over it.
void Gear(Painter& g, vec2 size) {
  const vec2 c = size * 0.5f;
  const float s = std::min(size.x, size.y);
  g.Fill(
      [=](vec2 p) {
        float d = Circle(p, c, s * 0.3f);
        for (int i = 0; i < 8; ++i) {
          // Turns the sample point in 45 degree steps instead of the tooth, so one upright tooth
          // formula serves all eight. The teeth start inside the disc, at 0.24 s against its 0.3 s
          // radius, and so leave no gap.
          const vec2 q = Rotate(p, c, std::numbers::pi_v<float> * static_cast<float>(i) / 4.f);
          d = std::min(d, RoundRect(q, c + vec2(0, s * 0.34f), vec2(s * 0.07f, s * 0.1f), s * 0.025f));
        }
        // The larger of a shape and a negated one cuts the second out of the first, as the smaller
        // of two joins them.
        return std::max(d, -Circle(p, c, s * 0.13f));
      },
      kWhite);
}

// The track only: the knob is a widget of its own that slides over it.
void Switch(Painter& g, const Frame& f, bool on) {
  const vec2 c = f.c;
  const vec2 half = f.size * 0.5f - vec2(1.f);
  g.Fill([=](vec2 p) { return RoundRect(p, c, half, half.y); },
         on ? vec4(0.39f, 0.76f, 0.53f, 1.f) : Grey(0.72f));
}

struct Picture {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything: all they need
  // must come through the painter and the frame.
  void (*paint)(Painter& g, const Frame& f);
};

// Every picture the factory draws on purpose, by sprite name.
const Picture kPictures[] = {
    {"white", [](Painter& g, const Frame&) { g.Fill([](vec2) { return -1.f; }, kWhite); }},
    {"button_round", [](Painter& g, const Frame& f) { Button(g, f.size, f.s * 0.3f); }},
    {"button_wide", [](Painter& g, const Frame& f) { Button(g, f.size, f.size.y * 0.42f); }},
    {"panel", [](Painter& g, const Frame& f) { Panel(g, f.size, f.s * 0.28f, 1.f); }},
    {"card", [](Painter& g, const Frame& f) { Panel(g, f.size, f.s * 0.16f, 1.f); }},
    {"card_locked",
     [](Painter& g, const Frame& f) {
       Panel(g, f.size, f.s * 0.16f, 0.8f);
       Padlock(g, f.c, f.s * 0.4f, Grey(0.55f));
     }},
    {"switch_on", [](Painter& g, const Frame& f) { Switch(g, f, true); }},
    {"switch_off", [](Painter& g, const Frame& f) { Switch(g, f, false); }},
    {"switch_knob",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float r = f.s * 0.44f;
       // The shadow goes first and slightly lower, so the knob covers all but its bottom crescent.
       g.Fill([=](vec2 p) { return Circle(p, c - vec2(0, f.s * 0.03f), r); }, Grey(0.2f, 0.25f));
       g.Fill([=](vec2 p) { return Circle(p, c, r); }, kWhite);
     }},
    {"star_on", [](Painter& g, const Frame& f) { Star(g, f.size, kGold, kGoldLight, kGoldDark); }},
    {"progress_star_mark", [](Painter& g, const Frame& f) { Star(g, f.size, kGold, kGoldLight, kGoldDark); }},
    {"star_off", [](Painter& g, const Frame& f) { Star(g, f.size, Grey(0.78f), Grey(0.86f), Grey(0.6f)); }},
    {"progress_back",
     [](Painter& g, const Frame& f) {
       const vec2 size = f.size;
       const vec2 c = f.c;
       const vec2 half = size * 0.5f - vec2(1.f);
       g.Fill([=](vec2 p) { return RoundRect(p, c, half, half.y); }, Grey(0.62f));
       // Three pixels smaller and 1.5 lower, so the dark border is 4.5 pixels at the top and 1.5
       // at the bottom, which makes the track look sunken.
       g.Fill([=](vec2 p) { return RoundRect(p, c - vec2(0, 1.5f), half - vec2(3.f), half.y - 3.f); },
              Grey(0.86f));
     }},
    {"progress_fill",
     [](Painter& g, const Frame& f) {
       const vec2 size = f.size;
       const vec2 c = f.c;
       const vec2 half = size * 0.5f - vec2(1.f);
       g.Fill([=](vec2 p) { return RoundRect(p, c, half, half.y); }, g.Vertical(Grey(0.85f), kWhite));
       g.Fill(
           [=](vec2 p) {
             // A gloss strip; the huge radius is capped in RoundRect to give it round ends. Its
             // half width of half.x - half.y stops it where the bar's own round ends begin.
             return RoundRect(p, c + vec2(0, half.y * 0.45f), vec2(half.x - half.y, half.y * 0.16f), 9e9f);
           },
           vec4(1.f, 1.f, 1.f, 0.6f));
     }},
    {"icon_play",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       const std::vector<vec2> tri = {c + s * vec2(-0.22f, -0.3f), c + s * vec2(0.3f, 0.f),
                                      c + s * vec2(-0.22f, 0.3f)};
       g.Fill([=](vec2 p) { return Polygon(p, tri) - s * 0.05f; }, kWhite);
     }},
    {"icon_settings", [](Painter& g, const Frame& f) { Gear(g, f.size); }},
    {"icon_validate",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       const float stroke = f.stroke;
       const vec2 a = c + s * vec2(-0.28f, 0.02f), b = c + s * vec2(-0.08f, -0.2f),
                  e = c + s * vec2(0.3f, 0.24f);
       g.Fill([=](vec2 p) { return std::min(Capsule(p, a, b, stroke), Capsule(p, b, e, stroke)); }, kWhite);
     }},
    {"icon_close",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       const float stroke = f.stroke;
       const float k = s * 0.24f;
       g.Fill(
           [=](vec2 p) {
             return std::min(Capsule(p, c - vec2(k), c + vec2(k), stroke),
                             Capsule(p, c + vec2(-k, k), c + vec2(k, -k), stroke));
           },
           kWhite);
     }},
    {"icon_remove",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       g.Fill(
           [=](vec2 p) {
             const float body = RoundRect(p, c - vec2(0, s * 0.1f), s * vec2(0.22f, 0.25f), s * 0.06f);
             const float lid = Capsule(p, c + s * vec2(-0.3f, 0.22f), c + s * vec2(0.3f, 0.22f), s * 0.05f);
             const float knob = RoundRect(p, c + s * vec2(0, 0.3f), s * vec2(0.09f, 0.05f), s * 0.03f);
             float d = std::min({body, lid, knob});
             // Cuts three vertical slots into the joined shape, after the union, so that nothing
             // fills them again.
             for (float x : {-0.09f, 0.f, 0.09f})
               d = std::max(d, -Capsule(p, c + s * vec2(x, -0.22f), c + s * vec2(x, 0.03f), s * 0.025f));
             return d;
           },
           kWhite);
     }},
    {"icon_video",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       const std::vector<vec2> lens = {c + s * vec2(0.12f, 0.f), c + s * vec2(0.38f, -0.18f),
                                       c + s * vec2(0.38f, 0.18f)};
       g.Fill(
           [=](vec2 p) {
             return std::min(RoundRect(p, c - s * vec2(0.1f, 0.f), s * vec2(0.26f, 0.2f), s * 0.07f),
                             Polygon(p, lens) - s * 0.02f);
           },
           kWhite);
     }},
    {"icon_shop",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       g.Fill(
           [=](vec2 p) {
             const float bag = RoundRect(p, c - vec2(0, s * 0.1f), s * vec2(0.3f, 0.24f), s * 0.07f);
             const float handle =
                 std::max(std::abs(Circle(p, c + vec2(0, s * 0.14f), s * 0.15f)) - s * 0.045f, c.y - p.y);
             return std::min(bag, handle);
           },
           kWhite);
     }},
    {"icon_coin", [](Painter& g, const Frame& f) { Coin(g, f.size); }},
    {"icon_lock", [](Painter& g, const Frame& f) { Padlock(g, f.c, f.s * 0.9f, kWhite); }},
    // A pill-shaped plate with a soft shadow under it: clean at any width
    // when sliced by its round ends.
    {"plate",
     [](Painter& g, const Frame& f) {
       const vec2 size = f.size;
       const float shadow = std::max(3.f, size.y * 0.07f);
       // Room for the shadow is taken from the plate's height. At height 100 the shadow offset is
       // 7, so the plate spans 11.5 to 95.5 and its shadow's outline 4.5 to 88.5.
       const vec2 half = vec2(size.x * 0.5f, size.y * 0.5f - shadow) - vec2(1.f);
       const float r = half.y;
       const vec2 body = f.c + vec2(0.f, shadow * 0.5f);
       const float blur = shadow * 1.4f;
       // Filled out to `blur` pixels beyond the outline, because the paint below fades to zero at
       // half that distance; the fill's own edge therefore never shows.
       g.Fill([=](vec2 p) { return RoundRect(p, body - vec2(0.f, shadow), half, r) - blur; },
              [=](vec2 p) {
                const float d = RoundRect(p, body - vec2(0.f, shadow), half, r);
                return vec4(0.35f, 0.25f, 0.2f, 0.22f * std::clamp(0.5f - d / blur, 0.f, 1.f));
              });
       g.Fill([=](vec2 p) { return RoundRect(p, body, half, r); }, Grey(0.86f));
       g.Fill([=](vec2 p) { return RoundRect(p, body, half - vec2(2.f), r - 2.f); },
              g.Vertical(Grey(0.96f), kWhite));
     }},
    // A four-pointed twinkle with a soft glow.
    {"sparkle",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       std::vector<vec2> star;
       for (int i = 0; i < 8; ++i) {
         const float a = 0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / 2.f;
         // Long and short points alternate every 45 degrees, giving four thin spikes.
         const float r = i % 2 ? s * 0.1f : s * 0.48f;
         star.push_back(c + r * vec2(std::cos(a), std::sin(a)));
       }
       g.Fill([=](vec2 p) { return Circle(p, c, s * 0.3f); },
              [=](vec2 p) {
                return vec4(1.f, 1.f, 1.f,
                            0.4f * std::clamp(1.f - glm::length(p - c) / (s * 0.3f), 0.f, 1.f));
              });
       g.Fill([=](vec2 p) { return Polygon(p, star); }, kWhite);
     }},
    {"confetti",
     [](Painter& g, const Frame& f) {
       g.Fill([=](vec2 p) { return RoundRect(p, f.c, f.size * 0.5f - vec2(1.f), f.s * 0.2f); }, kWhite);
     }},
    // Soft rays of light from the middle, fading outwards.
    {"rays",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float r = f.s * 0.5f - 1.f;
       g.Fill([=](vec2 p) { return Circle(p, c, r); },
              [=](vec2 p) {
                const vec2 d = p - c;
                const float along = std::clamp(1.f - glm::length(d) / r, 0.f, 1.f);
                // Twelve rays, one every 30 degrees. The factor must stay a whole number, or a
                // seam would show on the left where atan2 jumps from pi to -pi.
                const float ray = 0.5f + 0.5f * std::cos(12.f * std::atan2(d.y, d.x));
                // Squaring `ray` narrows the beams and the 0.25 keeps a faint glow between them.
                // Halfway out, the alpha is 0.225 on a ray and about 0.056 between two.
                return vec4(1.f, 0.93f, 0.62f, (0.25f + 0.75f * ray * ray) * along * along * 0.9f);
              });
     }},
    // A fridge: a tall body split into two doors, each with its handle.
    {"icon_furniture",
     [](Painter& g, const Frame& f) {
       const vec2 c = f.c;
       const float s = f.s;
       g.Fill(
           [=](vec2 p) {
             const float body = RoundRect(p, c, s * vec2(0.24f, 0.36f), s * 0.07f);
             const float split = std::abs(p.y - (c.y - s * 0.1f)) - s * 0.025f;
             const float top =
                 RoundRect(p, c + vec2(s * 0.13f, -s * 0.22f), s * vec2(0.025f, 0.07f), s * 0.02f);
             const float bottom =
                 RoundRect(p, c + vec2(s * 0.13f, s * 0.06f), s * vec2(0.025f, 0.1f), s * 0.02f);
             // The line between the doors and both handles are cut out of the body, so whatever
             // lies behind the icon shows through them.
             return std::max({body, -split, -top, -bottom});
           },
           kWhite);
     }},
    {"hand_hint",
     [](Painter& g, const Frame& f) {
       const vec2 size = f.size;
       const vec2 c = f.c;
       const float s = f.s;
       // `grow` is in pixels and may be negative: the second fill draws the same hand 4% of s
       // smaller, which leaves the grey one visible as an outline.
       const auto hand = [=](vec2 p, float grow) {
         const float finger =
             Capsule(p, c + vec2(-s * 0.1f, s * 0.05f), c + vec2(-s * 0.1f, size.y * 0.4f), s * 0.1f + grow);
         const float palm = RoundRect(p, c - vec2(-s * 0.02f, size.y * 0.18f),
                                      vec2(s * 0.26f, size.y * 0.22f) + grow, s * 0.14f);
         return std::min(finger, palm);
       };
       g.Fill([=](vec2 p) { return hand(p, 0.f); }, Grey(0.35f));
       g.Fill([=](vec2 p) { return hand(p, -s * 0.04f); }, kWhite);
     }},
    {"bonus_pointer",
     [](Painter& g, const Frame& f) {
       const vec2 size = f.size;
       const vec2 c = f.c;
       const float s = f.s;
       const std::vector<vec2> tri = {vec2(c.x, 2.f), vec2(size.x - 2.f, size.y - 2.f),
                                      vec2(2.f, size.y - 2.f)};
       g.Fill([=](vec2 p) { return Polygon(p, tri); }, Grey(0.3f));
       // Adding to the distance shrinks the shape inwards, leaving a dark border 0.12 s wide along
       // each side.
       g.Fill([=](vec2 p) { return Polygon(p, tri) + s * 0.12f; }, kWhite);
     }},
    {"bonus_bar",
     [](Painter& g, const Frame& f) {
       const vec2 size = f.size;
       const vec2 c = f.c;
       const vec4 bands[5] = {{0.55f, 0.85f, 0.55f, 1},
                              {1.f, 0.85f, 0.35f, 1},
                              {1.f, 0.5f, 0.45f, 1},
                              {1.f, 0.85f, 0.35f, 1},
                              {0.55f, 0.85f, 0.55f, 1}};
       const vec2 half = size * 0.5f - vec2(1.f);
       g.Fill([=](vec2 p) { return RoundRect(p, c, half, size.y * 0.3f); }, Grey(0.5f));
       // Chooses one of five equal bands by x: at width 200, x = 90.5 gives 2.26, so band 2, the
       // middle one. The clamp keeps the index inside the array.
       g.Fill([=](vec2 p) { return RoundRect(p, c, half - vec2(4.f), size.y * 0.3f - 4.f); },
              [=](vec2 p) { return bands[std::clamp(static_cast<int>(p.x / size.x * 5.f), 0, 4)]; });
     }},
};

// A linear search by text, where the first match wins. Returns null for an unknown name; otherwise
// the pointer refers to the static table and stays valid.
const Picture* FindPicture(const std::string& name) {
  for (const Picture& p : kPictures)
    if (name == p.name) return &p;
  return nullptr;
}

Bitmap Draw(const std::string& name, glm::ivec2 px) {
  Painter g(px.x, px.y);
  Frame f;
  f.size = vec2(px);
  f.c = f.size * 0.5f;
  f.s = std::min(f.size.x, f.size.y);
  f.stroke = f.s * 0.09f;
  if (const Picture* p = FindPicture(name)) {
    p->paint(g, f);
  } else {
    Panel(g, f.size, f.s * 0.2f, 1.f);  // unknown names: a plain rounded panel
  }
  return g.Finish();
}

}  // namespace

// Returns straight alpha, in 0..1. Colour and alpha bytes share the same scale, so their ratio
// needs no 255: bytes 64 and 128 give 0.5. Empty pixels return zero before the division. x and y
// must lie inside the bitmap, as they are not checked.
glm::vec4 Bitmap::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  const glm::vec4 c(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
  if (c.w <= 0.f) return glm::vec4(0.f);
  return {c.x / c.w, c.y / c.w, c.z / c.w, c.w / 255.f};
}

// Lets a caller tell a real picture from the plain panel that GenerateSprite draws for other
// names.
bool IsKnownSprite(const std::string& name) {
  return FindPicture(name) != nullptr;
}

Bitmap GenerateSprite(const std::string& name, glm::ivec2 size) {
  // Each side is clamped separately, so proportions can change: (0, 4000) becomes (1, 1024). The
  // upper limit also bounds the memory, at 16 MiB for the largest canvas of four floats per pixel.
  const glm::ivec2 px = glm::clamp(size, glm::ivec2(1), glm::ivec2(1024));
  return Draw(name, px);
}

}  // namespace backends::gl
