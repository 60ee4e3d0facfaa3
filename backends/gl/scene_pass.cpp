#include "backends/gl/scene_pass.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component_list.h"

namespace backends::gl {
namespace {

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aSurface;
layout(location = 3) in vec3 aCellOrigin;
layout(location = 4) in mat4 aModel;  // per instance, locations 4 to 7
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vSurface;
out vec2 vCell;
void main() {
  vec3 scale2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz),
                     dot(aModel[2].xyz, aModel[2].xyz));
  // Rotation times scale: the inverse transpose scales the normal by 1 / scale.
  vNormal = mat3(aModel) * (aNormal / max(scale2, vec3(1e-10)));
  vSurface = aSurface;
  vCell = ((aPosition - aCellOrigin) * sqrt(scale2)).xz;
  gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kLitFragment = R"(
precision highp float;
in vec3 vNormal;
in vec2 vSurface;
in vec2 vCell;
uniform vec4 uColor;
uniform vec3 uEdgeColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  // Wrapped diffuse: faces turned away from the light still fall off softly.
  float wrap = clamp(dot(n, uToLight) * 0.5 + 0.5, 0.0, 1.0);
  float sky = 0.5 + 0.5 * n.y;  // surfaces facing up catch a little more of the room's light
  vec3 base = mix(uColor.rgb, uEdgeColor, clamp(vSurface.x, 0.0, 1.0));
  vec3 lit = base * (uAmbient * (0.9 + 0.4 * sky) + uLightColor * (0.25 + 0.65 * wrap * wrap));
  if (vSurface.y > 0.5) {
    vec2 w = max(fwidth(vCell), vec2(1e-4));
    vec2 d = abs(fract(vCell + 0.5) - 0.5) / w;
    float line = 1.0 - clamp(min(d.x, d.y) - 0.5, 0.0, 1.0);
    lit *= 1.0 - 0.16 * line;
  }
  fragColor = vec4(min(lit, vec3(1.0)), uColor.a);
}
)";

// One triangle covering the screen, from the vertex id alone.
constexpr const char* kBackgroundVertex = R"(
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vHeight = p.y;  // 0 at the bottom edge, 1 at the top
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr const char* kBackgroundFragment = R"(
precision highp float;
in float vHeight;
uniform vec3 uBottom;
uniform vec3 uTop;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)), 1.0); }
)";

glm::vec3 Rgb(const engine::Color& c) {
  return {c.r, c.g, c.b};
}

const engine::Material& DefaultMaterial() {
  static const engine::Material m("default", {0.8f, 0.8f, 0.8f, 1.f});
  return m;
}

}  // namespace

ScenePass::~ScenePass() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (backgroundVao_) glDeleteVertexArrays(1, &backgroundVao_);
}

bool ScenePass::Init() {
  if (!lit_.Build("lit", kLitVertex, kLitFragment)) return false;
  if (!background_.Build("background", kBackgroundVertex, kBackgroundFragment)) return false;
  litAt_ = {lit_.Location("uViewProjection"), lit_.Location("uColor"),      lit_.Location("uEdgeColor"),
            lit_.Location("uToLight"),        lit_.Location("uLightColor"), lit_.Location("uAmbient")};
  backgroundAt_ = {background_.Location("uBottom"), background_.Location("uTop")};
  glGenVertexArrays(1, &backgroundVao_);
  glGenBuffers(1, &instanceBuffer_);
  return true;
}

glm::vec3 ScenePass::BackgroundAt(const engine::Color& background, float t) {
  const glm::vec3 c = Rgb(background);
  const glm::vec3 bottom = c * 0.93f;
  const glm::vec3 top = glm::mix(c, glm::vec3(1.f), 0.35f);
  return glm::mix(bottom, top, std::clamp(t, 0.f, 1.f));
}

ScenePass::GpuMesh& ScenePass::Upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) return it->second;
  const MeshData data = BuildMesh(*mesh);
  GpuMesh g;
  g.mesh = mesh;
  g.ranges = data.ranges;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vertexBuffer);
  glGenBuffers(1, &g.indexBuffer);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  const auto attrib = [](GLuint index, int size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(MeshVertex, position));
  attrib(1, 3, offsetof(MeshVertex, normal));
  attrib(2, 2, offsetof(MeshVertex, surface));
  attrib(3, 3, offsetof(MeshVertex, cellOrigin));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // The model matrix comes from the shared instance buffer; its offset is set per draw.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
  glBindVertexArray(0);
  return meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

void ScenePass::Collect(const engine::World& world) {
  instances_.clear();
  const auto* renderers = engine::ComponentList<engine::MeshRenderer>::Of(world);
  if (!renderers) return;
  for (const engine::MeshRenderer* r : renderers->items()) {
    if (!r->mesh) continue;
    const GpuMesh& g = Upload(r->mesh);
    const glm::mat4 model = r->transform().localToWorldMatrix();
    for (uint32_t i = 0; i < g.ranges.size(); ++i) {
      const engine::Material* m = r->material(static_cast<size_t>(g.ranges[i].materialSlot));
      if (!m) m = &DefaultMaterial();
      instances_.push_back({&g, i, m, m->color.a < 0.999f, static_cast<uint32_t>(instances_.size()), model});
    }
  }
  // Opaque first, then translucent; within each, one run per (mesh, range, material).
  std::sort(instances_.begin(), instances_.end(), [](const Instance& a, const Instance& b) {
    return std::tie(a.translucent, a.mesh, a.range, a.material, a.order) <
           std::tie(b.translucent, b.mesh, b.range, b.material, b.order);
  });
}

void ScenePass::Draw(const engine::World& world, glm::ivec2 size, RenderStats& stats) {
  const engine::Camera* camera = engine::Camera::main(world);
  const engine::Color backgroundColor = camera ? camera->backgroundColor : engine::Camera().backgroundColor;

  glViewport(0, 0, size.x, size.y);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glClearColor(backgroundColor.r, backgroundColor.g, backgroundColor.b, 1.f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glDisable(GL_DEPTH_TEST);
  background_.Use();
  GlProgram::Set(backgroundAt_.bottom, BackgroundAt(backgroundColor, 0.f));
  GlProgram::Set(backgroundAt_.top, BackgroundAt(backgroundColor, 1.f));
  glBindVertexArray(backgroundVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.sceneDrawCalls;
  ++stats.triangles;
  if (!camera) return;

  Collect(world);
  if (instances_.empty()) return;

  matrices_.resize(instances_.size());
  for (size_t i = 0; i < instances_.size(); ++i) matrices_[i] = instances_[i].model;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(matrices_.size() * sizeof(glm::mat4));
  if (matrices_.size() > instanceCapacity_) {
    instanceCapacity_ = matrices_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(glm::mat4)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, matrices_.data());

  // The light shines along its object's forward axis; the default one comes
  // from above, behind the viewer's left shoulder.
  const engine::Light* light = engine::Light::First(world);
  glm::vec3 toLight = -glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
  glm::vec3 lightColor(0.9f), ambient(0.45f);
  if (light) {
    toLight = -light->transform().forward();
    lightColor = Rgb(light->color) * light->intensity;
    ambient = Rgb(light->ambientColor);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  lit_.Use();
  GlProgram::Set(litAt_.viewProjection, camera->ProjectionMatrix() * camera->ViewMatrix());
  GlProgram::Set(litAt_.toLight, glm::normalize(toLight));
  GlProgram::Set(litAt_.lightColor, lightColor);
  GlProgram::Set(litAt_.ambient, ambient);

  bool blending = false;
  for (size_t start = 0; start < instances_.size();) {
    const Instance& first = instances_[start];
    size_t end = start + 1;
    while (end < instances_.size() && instances_[end].mesh == first.mesh &&
           instances_[end].range == first.range && instances_[end].material == first.material &&
           instances_[end].translucent == first.translucent)
      ++end;
    if (first.translucent && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const engine::Material& m = *first.material;
    const glm::vec3 color = Rgb(m.color);
    GlProgram::Set(litAt_.color, glm::vec4(color, m.color.a));
    GlProgram::Set(litAt_.edgeColor, m.secondColor ? Rgb(*m.secondColor) : color * 0.72f);

    const MeshRange& range = first.mesh->ranges[first.range];
    glBindVertexArray(first.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<const void*>(start * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
    const auto count = static_cast<GLsizei>(end - start);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(range.first * sizeof(uint32_t)), count);
    ++stats.drawCalls;
    ++stats.sceneDrawCalls;
    stats.triangles += static_cast<int>(range.count / 3) * count;
    start = end;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);

  // Renderers counted once each, whatever their number of slots.
  for (size_t i = 0; i < instances_.size(); ++i)
    if (instances_[i].range == 0) ++stats.meshInstances;
}

}  // namespace backends::gl
