/*
 * Draws the 3D view of a world into the framebuffer bound on entry: background, shadow map, then
 * meshes in instanced batches. Draw calls Collect, which uploads new meshes and sorts what is
 * visible and what casts shadows; DrawMeshes then fits the light's box, redraws the shadow map if
 * it has changed, and issues one call per run of equal instances. All model matrices share one
 * buffer, view instances first and shadow casters after them, so list order and buffer order must
 * agree. Meshes and shader variants are cached across frames, and Init must succeed before
 * anything is drawn.
 */
#include "backends/gl/scene_pass.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <tuple>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component_list.h"
#include "engine/scene/world.h"

namespace backends::gl {
namespace {

// Attribute locations shared by the lit and the depth programs.
constexpr GLuint kModelLocation = 5;  // the per-instance model matrix, locations 5 to 8

// The attribute locations must match the ones Upload sets. Dividing the normal by the squared
// scale before the model matrix multiplies it leaves 1 / scale: at scale 2 an x of 1 becomes 1/4,
// then 1/2. This holds while the matrix's columns stay perpendicular. The shadow lookup starts a
// little way along the normal, so that a surface does not find its own depth in the map.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aSurface;
layout(location = 3) in vec3 aPatternOrigin;
layout(location = 4) in vec2 aShade;
layout(location = 5) in mat4 aModel;  // per instance, locations 5 to 8
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;  // world distance a shadow lookup moves off the surface
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLight;  // where the surface lies in the shadow map: xy in [0, 1], depth
out vec2 vSurface;
out vec3 vPattern;
out vec3 vLocalNormal;
out vec2 vShade;
void main() {
  vec3 scale2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz),
                     dot(aModel[2].xyz, aModel[2].xyz));
  // Rotation times scale: the inverse transpose scales the normal by 1 / scale.
  vNormal = mat3(aModel) * (aNormal / max(scale2, vec3(1e-10)));
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec4 light = uLightViewProjection * vec4(world.xyz + normalize(vNormal) * uNormalOffset, 1.0);
  vLight = light.xyz / light.w * 0.5 + 0.5;
  vSurface = aSurface;
  // Patterns are measured in world-sized units, so a stretched model keeps
  // square tiles and even strands.
  vPattern = (aPosition - aPatternOrigin) * sqrt(scale2);
  vLocalNormal = aNormal;
  vShade = aShade;
  gl_Position = uViewProjection * world;
}
)";

// Compiles only with PATTERN and BACKDROP defined in front of it, which Lit does. Light wraps past
// the edge of the lit side: a surface facing the light gets wrap 1, one side-on to it 0.4, and
// squaring turns that into 0.16. Shadow halves the direct light rather than removing it, and
// surfaces turned well away skip the lookup. With uShadowOn at 0, Shadow returns 1 whatever the
// texture holds.
constexpr const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLight;
in vec2 vSurface;
in vec3 vPattern;
in vec3 vLocalNormal;
in vec2 vShade;
uniform vec4 uColor;
uniform vec3 uEdgeColor;
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;  // one texel, in shadow-map coordinates
uniform float uShadowOn;
out vec4 fragColor;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

// 1 on lines `width` wide, one `period` apart, smoothed over a pixel.
float Line(float p, float period, float width) {
  float w = max(fwidth(p), 1e-4);
  float d = abs(fract(p / period + 0.5) - 0.5) * period;
  return 1.0 - smoothstep(width * 0.5, width * 0.5 + w, d);
}
// The same across both directions of a plane: a grid.
float Lines(vec2 p, float period, float width) {
  return max(Line(p.x, period, width), Line(p.y, period, width));
}

// The plane a pattern lies in: across an upward face, or along a side.
vec2 PatternPlane() {
  vec3 a = abs(vLocalNormal);
  if (a.y >= a.x && a.y >= a.z) return vPattern.xz;
  if (a.x >= a.z) return vec2(vPattern.z, vPattern.y);
  return vPattern.xy;
}

// How the pattern lightens or darkens the base colour. Each pattern is a
// shader of its own (PATTERN), so no fragment pays for the others.
float PatternShade() {
#if PATTERN == 0
  return 1.0;
#else
  vec2 p = PatternPlane();
  // Fine patterns fade out where a pixel covers much of one repeat.
  float blur = length(fwidth(p));
#endif
#if PATTERN == 1  // cells, on upward faces only
  if (vLocalNormal.y < 0.5) return 1.0;
  vec2 w = max(fwidth(vPattern.xz), vec2(1e-4));
  vec2 d = abs(fract(vPattern.xz + 0.5) - 0.5) / w;
  float line = 1.0 - clamp(min(d.x, d.y) - 0.8, 0.0, 1.0);
  return 1.0 - 0.28 * line;
#elif PATTERN == 2  // wicker: thin strands woven over and under upright stakes
  const float strand = 0.14, stake = 0.3;
  float row = floor(p.y / strand);
  float fy = fract(p.y / strand);
  float fx = fract(p.x / stake);
  // Over one stake and under the next, the other way round in the next row.
  float over = mod(floor(p.x / stake) + row, 2.0);
  float across = pow(max(sin(3.14159 * fy), 0.0), 0.45);
  float along = 0.75 + 0.25 * sin(3.14159 * fx);
  float shade = (0.62 + 0.38 * across) * mix(0.8 * along, along, over);
  return mix(shade, 0.8, clamp(blur / strand - 0.35, 0.0, 1.0));
#elif PATTERN == 3  // tiles with pale grout
  const float tile = 1.1;
  vec2 cell = floor(p / tile);
  float grout = Lines(p, tile, 0.06);
  float tint = 0.97 + 0.06 * Hash(cell);
  return mix(tint, 1.08, grout * (1.0 - clamp(blur / tile * 2.0, 0.0, 1.0)));
#elif PATTERN == 4  // soft upright stripes
  float s = smoothstep(0.35, 0.5, abs(fract(p.x / 1.4) - 0.5));
  return mix(1.0, 0.94, s);
#elif PATTERN == 5  // planks: boards with seams and a little grain
  const float board = 0.75;
  float row = floor(p.y / board);
  float seam = Line(p.y, board, 0.04);
  float grain = 1.0 + 0.02 * sin(p.x * 3.0 + 2.0 * sin(p.y * 5.0 + row * 3.1)) *
                          (1.0 - clamp(blur * 2.0, 0.0, 1.0));
  float tint = 0.95 + 0.08 * Hash(vec2(row, 1.7));
  return tint * grain * (1.0 - 0.22 * seam * (1.0 - clamp(blur / board * 2.0, 0.0, 1.0)));
#elif PATTERN != 0
  return 1.0;
#endif
}

// 1 in the light, 0 in full shadow: two taps of the hardware-filtered
// comparison (each already the mean of four texels) across a couple of
// texels, for a soft edge at a low cost; one on backdrops.
float Shadow() {
  vec3 p = vLight;
  // Outside the map (or with no map, uShadowOn 0) nothing is shadowed.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * uShadowOn;
  p.z = min(p.z, 1.0);
#if BACKDROP
  // Walls and floors take one tap: their shadows are soft enough from afar.
  float s = texture(uShadow, p);
#else
  vec2 d = vec2(uShadowTexel * 0.9, uShadowTexel * 0.5);
  float s = 0.5 * (texture(uShadow, vec3(p.xy + d, p.z)) + texture(uShadow, vec3(p.xy - d, p.z)));
#endif
  return mix(1.0, s, inside);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  vec3 base = mix(uColor.rgb, uEdgeColor, clamp(vSurface.x, 0.0, 1.0)) * PatternShade();
  float ndl = dot(n, uToLight);
  float wrap = clamp(ndl * 0.6 + 0.4, 0.0, 1.0);
#if BACKDROP
  // Backdrops (walls, floors) keep their own pale colour, only softly shaded
  // where something stands in the light; from behind they face the eye.
  float shadow = Shadow();
  fragColor = vec4(min(base * mix(0.9, 1.0, shadow) * (0.93 + 0.1 * wrap), vec3(1.0)), uColor.a);
#else
  float shadow = ndl > -0.1 ? Shadow() : 0.0;
  float direct = wrap * wrap * mix(0.5, 1.0, shadow);
  vec3 ambient = mix(uGround, uSky, 0.5 + 0.5 * n.y) * uAmbient * vShade.x * 1.1;
  vec3 lit = base * (ambient + uLightColor * direct * 0.62);
  // A gentle highlight, tighter and stronger on glossy materials.
  vec3 halfway = normalize(uToLight + toEye);
  float spec = pow(max(dot(n, halfway), 0.0), mix(12.0, 90.0, uGloss)) * uGloss * 0.55 * shadow;
  lit += uLightColor * spec;
  // Sky light along the silhouette, so stacked and neighbouring models read apart.
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * vShade.y;
  lit += uSky * rim * 0.22;
  fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
#endif
}
)";

// Uses the same locations for position and model matrix as the lit shader, so Upload can set up
// the instance attributes of both vertex arrays with one lambda.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 5) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

// Writes no colour because the maps have no colour attachment; the rasteriser stores the depth by
// itself.
constexpr const char* kDepthFragment = R"(
precision highp float;
void main() {}
)";

// One triangle covering the screen, from the vertex id alone.
constexpr const char* kFullScreenVertex = R"(
out vec2 vScreen;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vScreen = p;  // 0 to 1 across the screen (and beyond, outside it)
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The two colours are BackgroundAt at 0 and at 1, so this blend gives the same colour as
// BackgroundAt does for any height on the screen.
constexpr const char* kBackgroundFragment = R"(
precision highp float;
in vec2 vScreen;
uniform vec3 uBottom;
uniform vec3 uTop;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, clamp(vScreen.y, 0.0, 1.0)), 1.0); }
)";

glm::vec3 Rgb(const engine::Color& c) {
  return {c.r, c.g, c.b};
}

// One static object, so its address stays the same: instances can hold a pointer to it, and meshes
// without a material still group into one run.
const engine::Material& DefaultMaterial() {
  static const engine::Material m("default", {0.8f, 0.8f, 0.8f, 1.f});
  return m;
}

// The six planes of a view-projection's frustum, each (normal, distance)
// with the inside where dot(normal, p) + distance >= 0.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // glm indexes by column first, so each row of the matrix has to be gathered across the four
  // columns.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
      row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A point is inside on the left when -w <= x in clip space, which is (row3 + row0) . p >= 0; the
  // other five follow the same way. The planes are not normalised, so only the sign of a distance
  // means anything.
  return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

// Errs towards keeping: false means the box lies wholly behind one plane, while a box just outside
// a corner of the frustum can still pass.
bool BoxInFrustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& lo, const glm::vec3& hi) {
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    // The corner furthest along the plane's normal; if even that one is behind, the whole box is.
    // For the plane x <= 5, normal (-1, 0, 0) and distance 5, a box from x 6 to 8 is tested at 6
    // and gives -1, so it is out.
    const glm::vec3 far(n.x >= 0.f ? hi.x : lo.x, n.y >= 0.f ? hi.y : lo.y, n.z >= 0.f ? hi.z : lo.z);
    if (glm::dot(n, far) + p.w < 0.f) return false;
  }
  return true;
}

// The upright box around the eight transformed corners, which for a turned model can be larger
// than the model itself.
void WorldBox(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi, glm::vec3& outLo,
              glm::vec3& outHi) {
  outLo = glm::vec3(1e30f);
  outHi = glm::vec3(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is binary 101, so hi.x, lo.y and hi.z.
    const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const glm::vec3 p(model * glm::vec4(corner, 1.f));
    outLo = glm::min(outLo, p);
    outHi = glm::max(outHi, p);
  }
}

// A square depth map of `size` and the framebuffer that draws into it. A
// `compared` map is sampled with depth comparison and linear filtering (the
// shadow lookups); otherwise it is only copied from. Both stay empty, and the
// result is false, when the driver refuses the framebuffer.
bool MakeDepthMap(GlTexture& texture, GlFramebuffer& framebuffer, int size, bool compared) {
  texture = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, texture);
  // Both maps get the same size and depth format, which the depth blit in DrawShadowMap depends
  // on.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  const GLint filter = compared ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  if (compared) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns 1 where the tested depth is no further than the stored one, which means
    // lit. With linear filtering the results of the comparisons are blended, not the depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  framebuffer = GlFramebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  // With no colour attachment, drawing and reading of colour are both switched off.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // An empty framebuffer object is how the rest of the class knows that a map is not available.
  if (!complete) {
    framebuffer.Reset();
    texture.Reset();
  }
  return complete;
}

}  // namespace

ScenePass::~ScenePass() = default;

// Returns false only when a shader fails to build; a missing shadow map merely turns shadows off.
bool ScenePass::Init() {
  // The plain variant comes first because Lit falls back to it whenever another one fails, and
  // DrawMeshes uses Lit's result without a null check.
  if (!Lit(0, false)) return false;
  if (!depth_.Build("shadow depth", kDepthVertex, kDepthFragment)) return false;
  if (!background_.Build("background", kFullScreenVertex, kBackgroundFragment)) return false;
  depthLightAt_ = depth_.Location("uLightViewProjection");
  backgroundAt_ = {background_.Location("uBottom"), background_.Location("uTop")};
  // The background triangle has no attributes, but a core profile still needs a vertex array bound
  // to draw.
  backgroundVao_ = GlVertexArray::Make();
  // Has to exist before the first Upload, which points each mesh's matrix attributes at it.
  instanceBuffer_ = GlBuffer::Make();

  if (!MakeDepthMap(shadowTexture_, shadowFramebuffer_, kShadowSize, /*compared=*/true)) {
    // Without a shadow map the scene is still drawn, just without shadows.
    return true;
  }
  // The still casters' map: only ever copied from, depth for depth. Without
  // it every frame that moves a caster draws the whole map, as before.
  MakeDepthMap(stillShadowTexture_, stillShadowFramebuffer_, kShadowSize, /*compared=*/false);
  return true;
}

// Slightly darker at the bottom and paler at the top. For a grey of 0.5 the bottom is 0.465 and
// the top 0.675; t outside 0 to 1 is held at the nearer end.
glm::vec3 ScenePass::BackgroundAt(const engine::Color& background, float t) {
  const glm::vec3 c = Rgb(background);
  const glm::vec3 bottom = c * 0.93f;
  const glm::vec3 top = glm::mix(c, glm::vec3(1.f), 0.35f);
  return glm::mix(bottom, top, std::clamp(t, 0.f, 1.f));
}

// Builds at most one missing variant per call, so the compiling can be spread over many frames.
// True means one was tried, false that none is left. Calls do reach an end, because Lit stores an
// entry for a failed build too.
bool ScenePass::WarmNextVariant() {
  // Relies on Planks being the last pattern; one added after it would not be built ahead.
  constexpr int kPatterns = static_cast<int>(engine::SurfacePattern::Planks) + 1;
  for (int pattern = 0; pattern < kPatterns; ++pattern)
    for (const bool backdrop : {false, true})
      if (!lit_.contains(pattern * 2 + (backdrop ? 1 : 0))) {
        Lit(pattern, backdrop);
        return true;
      }
  return false;
}

ScenePass::LitVariant* ScenePass::Lit(int pattern, bool backdrop) {
  // Two keys for each pattern, the odd one for backdrops: pattern 3 on a backdrop is 7.
  const int key = pattern * 2 + (backdrop ? 1 : 0);
  auto it = lit_.find(key);
  // A null entry marks a variant that failed to build: it is not compiled again, and the plain
  // shader is returned in its place.
  if (it != lit_.end()) return it->second ? it->second.get() : Lit(0, false);
  auto v = std::make_unique<LitVariant>();
  const std::string source = "#define PATTERN " + std::to_string(pattern) + "\n#define BACKDROP " +
                             (backdrop ? "1" : "0") + "\n" + kLitFragment;
  if (!v->program.Build("lit " + std::to_string(pattern) + (backdrop ? " backdrop" : ""), kLitVertex,
                        source.c_str())) {
    // Logged by the build; the plain shader stands in (none if even it fails).
    lit_.emplace(key, nullptr);
    return key == 0 ? nullptr : Lit(0, false);
  }
  // Read once now. A variant may leave a uniform out (a wall has no
  // highlight): -1, which setting ignores, and nothing to report.
  const auto at = [&](const char* name) { return glGetUniformLocation(v->program.id(), name); };
  // The locations are matched to At's fields by position, so a new uniform must take the same
  // place in both lists.
  v->at = {at("uViewProjection"),
           at("uToLight"),
           at("uLightColor"),
           at("uAmbient"),
           at("uSky"),
           at("uGround"),
           at("uEye"),
           at("uShadowOn"),
           at("uLightViewProjection"),
           at("uShadowTexel"),
           at("uNormalOffset"),
           at("uShadow"),
           at("uColor"),
           at("uEdgeColor"),
           at("uGloss")};
  return lit_.emplace(key, std::move(v)).first->second.get();
}

// Builds and uploads a mesh the first time it is met, then returns the cached entry. The key is
// the mesh's address, so a mesh edited in place afterwards keeps its old geometry.
ScenePass::GpuMesh& ScenePass::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) return it->second;
  const MeshData data = BuildMesh(*mesh);
  GpuMesh g;
  // Holding the shared pointer keeps the mesh alive, so its address cannot pass to another mesh
  // while this entry exists.
  g.mesh = mesh;
  g.ranges = data.ranges;
  g.castsShadow = data.castsShadow;
  // Measured from the built vertices, because a shelf frame's bottom board lies below the mesh's
  // own bounds.
  g.boundsMin = glm::vec3(1e30f);
  g.boundsMax = glm::vec3(-1e30f);
  for (const MeshVertex& v : data.vertices) {
    g.boundsMin = glm::min(g.boundsMin, v.position);
    g.boundsMax = glm::max(g.boundsMax, v.position);
  }
  // An empty mesh would otherwise keep the inside-out starting box, which would upset the culling.
  if (data.vertices.empty()) g.boundsMin = g.boundsMax = glm::vec3(0.f);
  g.vao = GlVertexArray::Make();
  g.vertexBuffer = GlBuffer::Make();
  g.indexBuffer = GlBuffer::Make();
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the mesh's
  // vertex buffer must be bound before these and the instance buffer only after them.
  const auto attrib = [](GLuint index, int size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(MeshVertex, position));
  attrib(1, 3, offsetof(MeshVertex, normal));
  attrib(2, 2, offsetof(MeshVertex, surface));
  attrib(3, 3, offsetof(MeshVertex, patternOrigin));
  attrib(4, 2, offsetof(MeshVertex, shade));
  // The index buffer binding belongs to the vertex array, so it is made while that array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // The model matrix comes from the shared instance buffer; its offset is set per draw.
  const auto perInstance = [this] {
    // A mat4 attribute takes four consecutive vec4 locations, 5 to 8 here. The divisor of 1 moves
    // them on once per instance instead of once per vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(kModelLocation + i);
      glVertexAttribDivisor(kModelLocation + i, 1);
    }
  };
  perInstance();
  // Meshes that cast nothing get no shadow buffers; Collect keeps them out of casters_, so
  // DrawCasters does not meet them.
  if (g.castsShadow) {
    // The shadow map draws a coarser copy, positions only: its vertices are
    // most of the map's cost on a software GL.
    const MeshData coarse = BuildMesh(*mesh, MeshDetail::Shadow);
    std::vector<glm::vec3> positions;
    positions.reserve(coarse.vertices.size());
    for (const MeshVertex& v : coarse.vertices) positions.push_back(v.position);
    g.shadowIndexCount = static_cast<uint32_t>(coarse.indices.size());
    g.shadowVao = GlVertexArray::Make();
    g.shadowVertexBuffer = GlBuffer::Make();
    g.shadowIndexBuffer = GlBuffer::Make();
    glBindVertexArray(g.shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.shadowVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)),
                 positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.shadowIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(coarse.indices.size() * sizeof(uint32_t)),
                 coarse.indices.data(), GL_STATIC_DRAW);
    perInstance();
  }
  // Unbound so that later buffer calls cannot alter this mesh's recorded index buffer.
  glBindVertexArray(0);
  return meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

// Rebuilds instances_ and casters_ for this frame: one instance for each range of a visible
// renderer, and at most one caster for each renderer, visible or not.
void ScenePass::Collect(const engine::World& world, const glm::mat4& viewProjection) {
  instances_.clear();
  casters_.clear();
  const auto* renderers = engine::ComponentList<engine::MeshRenderer>::Of(world);
  if (!renderers) return;
  const auto planes = FrustumPlanes(viewProjection);
  for (const engine::MeshRenderer* r : renderers->items()) {
    if (!r->mesh) continue;
    // Uploaded even when out of view, since the bounds for the culling come from the uploaded
    // geometry. The lists below keep pointers to these entries, so meshes_ must not move them when
    // it grows.
    const GpuMesh& g = Upload(r->mesh);
    const glm::mat4 model = r->transform().localToWorldMatrix();
    glm::vec3 lo, hi;
    WorldBox(model, g.boundsMin, g.boundsMax, lo, hi);
    // Out of view it is not drawn, but it may still cast a shadow into view.
    const bool seen = BoxInFrustum(planes, lo, hi);
    // One opaque range is enough to make the renderer a caster, and DrawCasters then draws its
    // whole coarse mesh. A wholly translucent renderer casts no shadow.
    bool opaque = false;
    for (uint32_t i = 0; i < g.ranges.size(); ++i) {
      const engine::Material* m = r->material(static_cast<size_t>(g.ranges[i].materialSlot));
      if (!m) m = &DefaultMaterial();
      const bool translucent = m->color.a < 0.999f;
      opaque = opaque || !translucent;
      if (seen)
        instances_.push_back({&g, i, m, translucent, static_cast<uint32_t>(instances_.size()), model});
    }
    if (g.castsShadow && opaque)
      casters_.push_back({&g, model, r->handle(), lo, hi, seen, static_cast<uint32_t>(casters_.size())});
  }
  // Opaque models first, then the backdrops behind them (so the depth test
  // spares the hidden part of a wall its shading), then translucent; within
  // each, one run per (mesh, range, material). The renderers' list order
  // breaks ties, so the sorts need no buffer.
  std::sort(instances_.begin(), instances_.end(), [](const Instance& a, const Instance& b) {
    const bool aBack = a.mesh->ranges[a.range].backdrop, bBack = b.mesh->ranges[b.range].backdrop;
    return std::tie(a.translucent, aBack, a.mesh, a.range, a.material, a.order) <
           std::tie(b.translucent, bBack, b.mesh, b.range, b.material, b.order);
  });
  // Sorting by mesh puts equal meshes side by side for instancing. The tie-break on order gives an
  // unchanged scene the same list each frame, which ShadowMapCurrent needs to compare entry by
  // entry.
  std::sort(casters_.begin(), casters_.end(), [](const Caster& a, const Caster& b) {
    return std::tie(a.mesh, a.order) < std::tie(b.mesh, b.order);
  });
}

// Fits an orthographic box along the light around the visible casters, and sets
// lightViewProjection_, shadowTexelWorld_ and shadowCasters_ from it. Needs the lists Collect has
// just made. Returns false, leaving those three as they were, when no caster of moderate size is
// in view.
bool ScenePass::FitShadow(const glm::mat4& viewProjection, const glm::vec3& toLight) {
  const auto planes = FrustumPlanes(viewProjection);
  // The light's frame: it travels along `forward`.
  const glm::vec3 forward = -glm::normalize(toLight);
  // For a light close to vertical, the cross product with the y axis would shrink towards zero and
  // give no usable sideways direction, so the x axis takes its place.
  const glm::vec3 helper = std::abs(forward.y) < 0.95f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 right = glm::normalize(glm::cross(helper, forward));
  const glm::vec3 up = glm::cross(forward, right);
  glm::vec3 lo(1e30f), hi(-1e30f);
  float depthLo = 1e30f, depthHi = -1e30f;
  bool any = false;
  // Measures a world box in the light's frame by its eight corners. Depth always grows to include
  // it; the breadth grows only when `caster` is true.
  const auto extend = [&](const glm::vec3& a, const glm::vec3& b, bool caster) {
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 p(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z);
      const glm::vec3 l(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward));
      if (caster) {
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
      }
      depthLo = std::min(depthLo, l.z);
      depthHi = std::max(depthHi, l.z);
    }
  };
  // Huge casters (a counter reaching off screen) take their depth into the
  // map's range but not their breadth into its box, which would thin its
  // texels over everything else.
  constexpr float kHuge = 40.f;
  // Casters out of view do not shape the box, since stretching it to reach them would coarsen the
  // shadows in view.
  for (const Caster& c : casters_) {
    if (!c.seen) continue;
    const bool huge = glm::length(c.hi - c.lo) > kHuge;
    extend(c.lo, c.hi, !huge);
    any = any || !huge;
  }
  if (!any) return false;
  // Receivers beyond the casters still need a depth inside the map's range.
  for (const Instance& inst : instances_) {
    // Looking at range 0 alone takes each mesh once. Visible meshes that do cast have already put
    // their depth in through the loop above.
    if (inst.range != 0 || inst.mesh->castsShadow) continue;
    glm::vec3 a, b;
    WorldBox(inst.model, inst.mesh->boundsMin, inst.mesh->boundsMax, a, b);
    if (BoxInFrustum(planes, a, b)) extend(a, b, false);
  }
  // The margin also gives a flat or tiny caster a box of some width, so the divisions below do not
  // meet zero.
  const float margin = 0.5f;
  lo -= glm::vec3(margin);
  hi += glm::vec3(margin);
  depthLo -= margin;
  depthHi += margin;
  // The box snaps outwards to a coarse grid, so that a caster moving inside
  // it (a stroke, an item flying in) keeps the same box: the still casters'
  // map then stands, and shadows do not shimmer as the box follows.
  constexpr float kSnap = 0.5f;
  // Example: a caster starting at 3.2 gives 2.7 after the margin and snaps to 2.5; moved to 3.25
  // it gives 2.75 and still snaps to 2.5, so the matrix does not change.
  lo = glm::floor(lo / kSnap) * kSnap;
  hi = glm::ceil(hi / kSnap) * kSnap;
  depthLo = std::floor(depthLo / kSnap) * kSnap;
  depthHi = std::ceil(depthHi / kSnap) * kSnap;
  // Maps the box to -1 to 1 on each axis. From 2.5 to 8 the scale is 2 / 5.5 and the offset -10.5
  // / 5.5, which takes 2.5 to -1 and 8 to 1. Depth grows along `forward`, so what is nearest the
  // light gets the smallest value.
  const glm::vec3 scale(2.f / (hi.x - lo.x), 2.f / (hi.y - lo.y), 2.f / (depthHi - depthLo));
  const glm::vec3 offset(-(hi.x + lo.x) / (hi.x - lo.x), -(hi.y + lo.y) / (hi.y - lo.y),
                         -(depthHi + depthLo) / (depthHi - depthLo));
  glm::mat4 m(1.f);
  // The light's axes are the rows of this matrix; glm stores columns, so each column takes one
  // component of all three.
  for (int j = 0; j < 3; ++j)
    m[j] = glm::vec4(scale.x * right[j], scale.y * up[j], scale.z * forward[j], 0.f);
  m[3] = glm::vec4(offset, 1.f);
  lightViewProjection_ = m;
  // The broader side decides, so this is the larger of a texel's two extents; DrawMeshes turns it
  // into the normal offset.
  shadowTexelWorld_ = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(kShadowSize);
  // Casters out of view that reach into the map: their shadow may fall in view.
  shadowCasters_.clear();
  for (const Caster& c : casters_) {
    bool inside = c.seen;
    if (!inside) {
      glm::vec3 a(1e30f), b(-1e30f);
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 p(i & 1 ? c.hi.x : c.lo.x, i & 2 ? c.hi.y : c.lo.y, i & 4 ? c.hi.z : c.lo.z);
        const glm::vec3 l(glm::dot(p, right), glm::dot(p, up), glm::dot(p, forward));
        a = glm::min(a, l);
        b = glm::max(b, l);
      }
      // Two boxes overlap when neither ends before the other begins, on both axes across the
      // light.
      inside = a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y;
    }
    if (inside) shadowCasters_.push_back(c);
  }
  return true;
}

// Starts the matrix attributes at instance `first`, so each draw can take its own stretch of the
// shared buffer. For first = 10 and column 2 the offset is 10 * 64 + 2 * 16 = 672 bytes. The
// pointers are stored in the bound vertex array, so the array must be bound first.
void ScenePass::BindInstances(GLuint vao, size_t first) const {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kModelLocation + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(first * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
}

// Draws shadowCasters_[from, to) into the bound depth map. `casterOffset` is where the casters'
// matrices begin in the instance buffer, which must be filled in the list's current order.
void ScenePass::DrawCasters(size_t casterOffset, size_t from, size_t to, RenderStats& stats) {
  // One call per mesh, all its slots at once: depth needs no material.
  for (size_t start = from; start < to;) {
    // Extends the run while the mesh stays the same: casters A A A B become one call of three
    // instances and one of a single instance.
    size_t end = start + 1;
    while (end < to && shadowCasters_[end].mesh == shadowCasters_[start].mesh) ++end;
    const GpuMesh& mesh = *shadowCasters_[start].mesh;
    BindInstances(mesh.shadowVao, casterOffset + start);
    const auto count = static_cast<GLsizei>(end - start);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.shadowIndexCount), GL_UNSIGNED_INT,
                            nullptr, count);
    ++stats.drawCalls;
    ++stats.sceneDrawCalls;
    stats.triangles += static_cast<int>(mesh.shadowIndexCount / 3) * count;
    start = end;
  }
}

// Splits the casters into those already in the still map and those to draw over it, and returns
// how many are still and whether that map must be drawn first. {0, false} means one plain pass
// over all. Example: when only C of A, B and C moves for two frames, the first returns {2, true}
// and the second {2, false}, drawing C alone. Reorders shadowCasters_, so matrices must be
// gathered afterwards.
std::pair<size_t, bool> ScenePass::SplitStillCasters() {
  // The same renderer with the same mesh where it was.
  const auto holds = [](const std::vector<DrawnCaster>& list, const Caster& c) {
    // Matrices are compared exactly, so the smallest change makes a caster a moving one.
    return std::any_of(list.begin(), list.end(), [&](const DrawnCaster& d) {
      return d.renderer == c.renderer && d.mesh == c.mesh && d.model == c.model;
    });
  };
  // The still map stands while every caster in it is still here, unmoved,
  // under the same light's box.
  bool keep = stillValid_ && stillLight_ == lightViewProjection_;
  // Each recorded caster must still be there, because a depth cannot be taken out of the map
  // again. New casters do no harm: they count as moving and are drawn on top.
  for (size_t i = 0; keep && i < stillDrawn_.size(); ++i)
    keep = std::any_of(shadowCasters_.begin(), shadowCasters_.end(), [&](const Caster& c) {
      return c.renderer == stillDrawn_[i].renderer && c.mesh == stillDrawn_[i].mesh &&
             c.model == stillDrawn_[i].model;
    });
  bool redraw = false;
  if (!keep) {
    stillValid_ = false;
    // Made again from the casters that stood still since the last map, once
    // something moves on from one frame to the next (a single move, an item
    // put down, is drawn in one pass); with a new light's box nothing stood.
    if (!shadowsMovedLastFrame_ || !shadowDrawnValid_ || shadowDrawnLight_ != lightViewProjection_)
      return {0, false};
    // shadowDrawn_ still describes the previous map here, so a match means that the caster has not
    // moved since it was drawn.
    stillDrawn_.clear();
    for (const Caster& c : shadowCasters_)
      if (holds(shadowDrawn_, c)) stillDrawn_.push_back({c.mesh, c.model, c.renderer});
    if (stillDrawn_.empty()) return {0, false};
    stillLight_ = lightViewProjection_;
    stillValid_ = true;
    redraw = true;
  }
  // Still casters first, each part in mesh order for one call per mesh.
  const auto firstMoving = std::stable_partition(shadowCasters_.begin(), shadowCasters_.end(),
                                                 [&](const Caster& c) { return holds(stillDrawn_, c); });
  return {static_cast<size_t>(firstMoving - shadowCasters_.begin()), redraw};
}

// Brings the shadow map up to date: the first stillCount casters come from the still map, the rest
// are drawn directly. Leaves framebuffer 0 and the map's viewport set, so the caller must restore
// its own.
void ScenePass::DrawShadowMap(size_t casterOffset, size_t stillCount, bool redrawStill, RenderStats& stats) {
  glViewport(0, 0, kShadowSize, kShadowSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask, so writing has to be on before either map is cleared.
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
  // themselves through rounding.
  glPolygonOffset(1.5f, 3.f);
  depth_.Use();
  GlProgram::Set(depthLightAt_, lightViewProjection_);
  if (stillCount > 0) {
    if (redrawStill) {
      glBindFramebuffer(GL_FRAMEBUFFER, stillShadowFramebuffer_);
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawCasters(casterOffset, 0, stillCount, stats);
    }
    // The nearest depth wins whatever the order, so the still casters' depths
    // copied first and the moving ones drawn over make the same map.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFramebuffer_);
    // The copy covers the whole map, so this path needs no clear. Depth can only be copied with
    // GL_NEAREST.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
    glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // With no still casters this range is the entire list.
  DrawCasters(casterOffset, stillCount, shadowCasters_.size(), stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Remembers the box this map was drawn for; DrawMeshes records the matching casters by swapping
  // in nextDrawn_.
  shadowDrawnLight_ = lightViewProjection_;
  shadowDrawnValid_ = true;
}

// True when the map already holds just these casters under the same light's box, so it can be used
// again. Compares by position, so it must run before SplitStillCasters reorders the list. Which
// renderer owns a caster does not matter here, since depth depends only on mesh and matrix.
bool ScenePass::ShadowMapCurrent() const {
  if (!shadowDrawnValid_ || shadowDrawnLight_ != lightViewProjection_ ||
      shadowDrawn_.size() != shadowCasters_.size())
    return false;
  for (size_t i = 0; i < shadowCasters_.size(); ++i)
    if (shadowDrawn_[i].mesh != shadowCasters_[i].mesh || shadowDrawn_[i].model != shadowCasters_[i].model)
      return false;
  return true;
}

// Clears the bound framebuffer, paints the background and then the meshes. Without a camera only
// the background is drawn, in a default camera's colour.
void ScenePass::Draw(const engine::World& world, glm::ivec2 size, RenderStats& stats) {
  const engine::Camera* camera = engine::Camera::main(world);
  const engine::Color backgroundColor = camera ? camera->backgroundColor : engine::Camera().backgroundColor;
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // Depth writing must be on for glClear to reset the depth buffer.
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  // A camera with a fully transparent background leaves it clear (pictures
  // of models laid over the interface).
  const bool transparent = camera && backgroundColor.a <= 0.f;
  if (transparent) {
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(backgroundColor.r, backgroundColor.g, backgroundColor.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Turning the depth test off also stops depth writes, so the gradient leaves the cleared depth
    // for the meshes.
    glDisable(GL_DEPTH_TEST);
    background_.Use();
    GlProgram::Set(backgroundAt_.bottom, BackgroundAt(backgroundColor, 0.f));
    GlProgram::Set(backgroundAt_.top, BackgroundAt(backgroundColor, 1.f));
    glBindVertexArray(backgroundVao_);
    // Vertex ids 0, 1 and 2 become the clip positions (-1, -1), (3, -1) and (-1, 3), one triangle
    // that covers the whole screen with no vertex buffer.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.sceneDrawCalls;
    ++stats.triangles;
  }
  if (!camera) return;

  const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
  Collect(world, viewProjection);
  if (!instances_.empty()) DrawMeshes(world, viewProjection, *camera, size, backgroundColor, stats);
}

// Draws the lists Collect has just filled. The order matters: fit the box, decide on the redraw,
// split the casters, upload the matrices in the final order, then draw the shadow map and the
// view.
void ScenePass::DrawMeshes(const engine::World& world, const glm::mat4& viewProjection,
                           const engine::Camera& cam, glm::ivec2 size, const engine::Color& backgroundColor,
                           RenderStats& stats) {
  const engine::Camera* camera = &cam;
  GLint target = 0;  // the framebuffer to draw the view into: the window's, or an offscreen one
  // Asked for now because DrawShadowMap ends with framebuffer 0 bound, while the view may belong
  // in an offscreen one.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

  // The light shines along its object's forward axis; the default one comes
  // from above, behind the viewer's left shoulder.
  const engine::Light* light = engine::Light::First(world);
  glm::vec3 toLight = -glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
  glm::vec3 lightColor(0.9f), ambient(0.45f);
  if (light) {
    // Turned round, since the shaders want the direction towards the light and not the one it
    // travels in.
    toLight = -light->transform().forward();
    lightColor = Rgb(light->color) * light->intensity;
    ambient = Rgb(light->ambientColor);
  }
  toLight = glm::normalize(toLight);
  const bool shadows = shadowFramebuffer_ && FitShadow(viewProjection, toLight);
  // Casters left from an earlier frame would otherwise be uploaded again below.
  if (!shadows) shadowCasters_.clear();
  const bool redrawShadows = shadows && !ShadowMapCurrent();
  size_t stillCasters = 0;
  bool redrawStill = false;
  if (redrawShadows) {
    // What the map will hold, in the order the next frame compares it in.
    nextDrawn_.clear();
    // Copied before SplitStillCasters moves the still ones to the front; in that order the next
    // ShadowMapCurrent would find a difference in an unchanged scene.
    for (const Caster& c : shadowCasters_) nextDrawn_.push_back({c.mesh, c.model, c.renderer});
    if (stillShadowFramebuffer_) std::tie(stillCasters, redrawStill) = SplitStillCasters();
  }
  // Set after the split, which needs the previous frame's value to tell a lasting movement from a
  // single one.
  shadowsMovedLastFrame_ = redrawShadows;

  // Matrices: the drawn instances in draw order, then the shadow casters by mesh.
  matrices_.resize(instances_.size() + shadowCasters_.size());
  for (size_t i = 0; i < instances_.size(); ++i) matrices_[i] = instances_[i].model;
  for (size_t i = 0; i < shadowCasters_.size(); ++i)
    matrices_[instances_.size() + i] = shadowCasters_[i].model;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(matrices_.size() * sizeof(glm::mat4));
  // Grows to twice the need, so a slowly growing scene does not reallocate each frame: 100
  // matrices in a buffer for 64 make room for 200.
  if (matrices_.size() > instanceCapacity_) {
    instanceCapacity_ = matrices_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(glm::mat4)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, matrices_.data());

  if (redrawShadows) {
    DrawShadowMap(instances_.size(), stillCasters, redrawStill, stats);
    // Only done after a redraw, so shadowDrawn_ keeps describing what the map holds. Swapping lets
    // both lists reuse their memory.
    shadowDrawn_.swap(nextDrawn_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, size.x, size.y);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // What every lit shader of the frame is given, once each as it is first used.
  const glm::vec3 sky = glm::mix(glm::vec3(1.f), Rgb(backgroundColor), 0.45f);
  const glm::vec3 ground = glm::mix(glm::vec3(0.86f, 0.78f, 0.72f), Rgb(backgroundColor), 0.25f);
  const glm::vec3 eye = camera->transform().position();
  // Uniforms stay with their program, so a variant stamped with this number already has the
  // frame's values and needs only its material set.
  ++frame_;
  const auto use = [&](const MeshRange& range) -> const LitVariant& {
    LitVariant& v = *Lit(range.pattern, range.backdrop);
    v.program.Use();
    if (v.frame == frame_) return v;
    v.frame = frame_;
    const LitVariant::At& at = v.at;
    GlProgram::Set(at.viewProjection, viewProjection);
    GlProgram::Set(at.toLight, toLight);
    GlProgram::Set(at.lightColor, lightColor);
    GlProgram::Set(at.ambient, ambient);
    // The room's light: the sky colour from above, a warm bounce from below.
    GlProgram::Set(at.sky, sky * 1.12f);
    GlProgram::Set(at.ground, ground);
    GlProgram::Set(at.eye, eye);
    // At 0 the shader ignores the map, so a light matrix left from an earlier frame has no effect.
    GlProgram::Set(at.shadowOn, shadows ? 1.f : 0.f);
    GlProgram::Set(at.lightViewProjection, lightViewProjection_);
    GlProgram::Set(at.shadowTexel, 1.f / static_cast<float>(kShadowSize));
    GlProgram::Set(at.normalOffset, shadowTexelWorld_ * 1.5f);
    // Texture unit 0, where the shadow map is bound below.
    GlProgram::Set(at.shadow, 0);
    return v;
  };
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);

  bool blending = false;
  for (size_t start = 0; start < instances_.size();) {
    const Instance& first = instances_[start];
    size_t end = start + 1;
    // Extends the run over instances that can share one call; the sort in Collect has already put
    // them side by side.
    while (end < instances_.size() && instances_[end].mesh == first.mesh &&
           instances_[end].range == first.range && instances_[end].material == first.material &&
           instances_[end].translucent == first.translucent)
      ++end;
    // Translucent instances sort last, so blending is switched on at most once. They are still
    // tested against the opaque depth but write none, so they do not cut each other out.
    if (first.translucent && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const MeshRange& range = first.mesh->ranges[first.range];
    const LitVariant::At& at = use(range).at;
    const engine::Material& m = *first.material;
    const glm::vec3 color = Rgb(m.color);
    GlProgram::Set(at.color, glm::vec4(color, m.color.a));
    // Without a second colour, edges take the base colour at 72 percent.
    GlProgram::Set(at.edgeColor, m.secondColor ? Rgb(*m.secondColor) : color * 0.72f);
    GlProgram::Set(at.gloss, m.gloss);

    // `start` also serves as the matrix index, because the view's instances come first in the
    // buffer in this same order.
    BindInstances(first.mesh->vao, start);
    const auto count = static_cast<GLsizei>(end - start);
    // The offset is in bytes: a range that begins at index 36 begins at byte 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(range.first * sizeof(uint32_t)), count);
    ++stats.drawCalls;
    ++stats.sceneDrawCalls;
    stats.triangles += static_cast<int>(range.count / 3) * count;
    start = end;
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Depth writing may have been turned off by the translucent runs; blending and the depth test go
  // off for whatever is drawn next.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);

  // Renderers counted once each, whatever their number of slots.
  for (size_t i = 0; i < instances_.size(); ++i)
    if (instances_[i].range == 0) ++stats.meshInstances;
}

}  // namespace backends::gl
