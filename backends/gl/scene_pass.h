// The 3D view: a vertical background gradient from the main camera's
// background colour (none, and a transparent clear, when that colour is fully
// transparent), then every active, enabled mesh renderer (the world's list of
// them), lit by the
// scene's first active Light (a soft default one when there is none): wrapped
// diffuse light with soft shadows from a shadow map fitted to what the camera
// sees, sky-and-ground ambient light darkened at the models' feet, a gentle
// highlight and a rim of sky light along silhouettes, and surface patterns in
// the meshes' own units.
//
// Renderers out of the camera's view are not drawn. Those sharing a (mesh,
// slot, material) are drawn with one instanced call, and every renderer of a
// mesh with one call into the shadow map; translucent materials are drawn
// last without writing depth and cast no shadow.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gl/gl_api.h"
#include "backends/gl/gl_object.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/mesh_builder.h"
#include "backends/gl/render_stats.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/types.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace backends::gl {

class ScenePass {
 public:
  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  bool Init();
  // Draws into the current framebuffer's `size` viewport; without a main
  // camera only the background is cleared (to the camera default colour).
  void Draw(const engine::World& world, glm::ivec2 size, RenderStats& stats);
  // Compiles the next lit variant not yet made; false once all are.
  bool WarmNextVariant();

  // The background colour at height `t` of the screen (0 bottom, 1 top):
  // the camera colour a little deeper below, paler towards the top.
  static glm::vec3 BackgroundAt(const engine::Color& background, float t);

  // Side of the square shadow map, in texels.
  static constexpr int kShadowSize = 1024;

 private:
  struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vertexBuffer, indexBuffer;
    // The coarser copy the shadow map draws (casters only).
    GlVertexArray shadowVao;
    GlBuffer shadowVertexBuffer, shadowIndexBuffer;
    std::vector<MeshRange> ranges;
    uint32_t shadowIndexCount = 0;
    bool castsShadow = true;
    glm::vec3 boundsMin{0.f}, boundsMax{0.f};
    std::shared_ptr<const engine::Mesh> mesh;  // kept so its address is never reused while cached
  };
  struct Instance {
    const GpuMesh* mesh;
    uint32_t range;
    const engine::Material* material;
    bool translucent;
    uint32_t order;  // renderers' list order breaks ties, so the sort needs no buffer
    glm::mat4 model;
  };
  struct Caster {
    const GpuMesh* mesh;
    glm::mat4 model;
    engine::ObjectHandle renderer;  // who casts it, across frames
    glm::vec3 lo, hi;               // world box
    bool seen;                      // in the camera's view
    uint32_t order;
  };

  GpuMesh& Upload(const std::shared_ptr<const engine::Mesh>& mesh);
  // The renderers in view, and every shadow caster.
  void Collect(const engine::World& world, const glm::mat4& viewProjection);
  // Fits the light's box to the shadow casters the camera sees and picks the
  // casters that reach into it; false when none is seen (then nothing is
  // shadowed).
  bool FitShadow(const glm::mat4& viewProjection, const glm::vec3& toLight);
  // Draws the map: a copy of the still casters' map (drawn first when
  // `redrawStill`), then the casters from `stillCount` on.
  void DrawShadowMap(size_t casterOffset, size_t stillCount, bool redrawStill, RenderStats& stats);
  void DrawCasters(size_t casterOffset, size_t from, size_t to, RenderStats& stats);
  // Puts the casters of the still casters' map first in shadowCasters_,
  // remaking that map's list when what it holds moved: how many, and whether
  // it must be drawn again.
  std::pair<size_t, bool> SplitStillCasters();
  // True when the map already holds this frame's casters under this light's
  // box: a still scene draws its shadow map once, not every frame.
  bool ShadowMapCurrent() const;
  void DrawMeshes(const engine::World& world, const glm::mat4& viewProjection, const engine::Camera& camera,
                  glm::ivec2 size, const engine::Color& backgroundColor, RenderStats& stats);
  // Binds `vao` with the instance matrices from the `first`th on.
  void BindInstances(GLuint vao, size_t first) const;

  // The lit shader for one surface pattern, on backdrops or not, made when
  // first needed; `frame` is the last frame its uniforms were set in.
  struct LitVariant {
    GlProgram program;
    uint64_t frame = 0;
    struct At {
      GLint viewProjection, toLight, lightColor, ambient, sky, ground, eye, shadowOn, lightViewProjection,
          shadowTexel, normalOffset, shadow, color, edgeColor, gloss;
    } at{};
  };
  // The variant, or the plain one when it does not build; null when none does.
  LitVariant* Lit(int pattern, bool backdrop);

  std::unordered_map<int, std::unique_ptr<LitVariant>> lit_;
  uint64_t frame_ = 0;
  GlProgram depth_, background_;
  GLint depthLightAt_ = -1;
  struct {
    GLint bottom = -1, top = -1;
  } backgroundAt_;
  GlVertexArray backgroundVao_;
  GlBuffer instanceBuffer_;
  GlTexture shadowTexture_;
  GlFramebuffer shadowFramebuffer_;
  size_t instanceCapacity_ = 0;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  std::vector<Instance> instances_;
  std::vector<Caster> casters_, shadowCasters_;
  std::vector<glm::mat4> matrices_;
  glm::mat4 lightViewProjection_{1.f};
  // What the shadow map holds: the light's box and the casters drawn into it.
  struct DrawnCaster {
    const GpuMesh* mesh;
    glm::mat4 model;
    engine::ObjectHandle renderer;
  };
  std::vector<DrawnCaster> shadowDrawn_, nextDrawn_;
  glm::mat4 shadowDrawnLight_{0.f};
  bool shadowDrawnValid_ = false;
  // The casters that stood still, in a map of their own: a frame where others
  // move copies it and draws only those over it.
  GlTexture stillShadowTexture_;
  GlFramebuffer stillShadowFramebuffer_;
  std::vector<DrawnCaster> stillDrawn_;
  glm::mat4 stillLight_{0.f};
  bool stillValid_ = false;
  bool shadowsMovedLastFrame_ = false;  // the map was drawn again in the last frame
  float shadowTexelWorld_ = 0.f;        // world size of one shadow texel
};

}  // namespace backends::gl
