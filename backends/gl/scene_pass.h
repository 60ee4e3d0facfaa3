// The 3D view: a vertical background gradient from the main camera's
// background colour, then every active, enabled mesh renderer (the world's
// list of them), lit by the scene's first enabled Light (a soft default one
// when there is none) plus its ambient colour, depth-tested. Renderers sharing a (mesh, slot, material) are
// drawn with one instanced call; translucent materials are drawn last without
// writing depth.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gl/gl_api.h"
#include "backends/gl/gl_program.h"
#include "backends/gl/mesh_builder.h"
#include "backends/gl/render_stats.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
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

  // The background colour at height `t` of the screen (0 bottom, 1 top):
  // the camera colour a little deeper below, paler towards the top.
  static glm::vec3 BackgroundAt(const engine::Color& background, float t);

 private:
  struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    std::vector<MeshRange> ranges;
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

  GpuMesh& Upload(const std::shared_ptr<const engine::Mesh>& mesh);
  void Collect(const engine::World& world);

  GlProgram lit_, background_;
  struct {
    GLint viewProjection = -1, color = -1, edgeColor = -1, toLight = -1, lightColor = -1, ambient = -1;
  } litAt_;
  struct {
    GLint bottom = -1, top = -1;
  } backgroundAt_;
  GLuint backgroundVao_ = 0, instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  std::vector<Instance> instances_;
  std::vector<glm::mat4> matrices_;
};

}  // namespace backends::gl
