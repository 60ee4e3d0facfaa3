/*
 * Turns a named model template into a small picture with a transparent background. Render fetches
 * the template through the cached content loader, builds a throwaway world holding the model, a
 * light and a camera, and measures the model with ModelBounds so that FrameModel can place the
 * camera. The shared ScenePass then draws that world into an offscreen framebuffer, whose pixels
 * are read back and averaged down to the requested size. A GL context must be current during
 * Render, and a change of content root makes the next picture load its assets again.
 */
#include "backends/gl/model_icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/gl/gl_api.h"
#include "backends/gl/gl_object.h"

#include "backends/gl/render_stats.h"
#include "backends/gl/scene_pass.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

namespace backends::gl {
namespace {

// Models face the side the game's camera sees them from: +z, as it looks
// along -z (tools/make_models.py's FRONT). Pictures look at that front from a
// little to the left and above, lit as the game scene lights them.
constexpr float kViewPitch = 24.f;
constexpr float kViewYaw = 180.f + 22.f;
constexpr glm::vec3 kLight{45.f, 155.f, 0.f};
constexpr float kFieldOfView = 30.f;

}  // namespace

// The box starts inside out, so the first mesh replaces both corners. When the result is false the
// corners still hold 1e30 and -1e30, so a caller must check it before using them.
bool ModelBounds(const engine::GameObject& root, glm::vec3& lo, glm::vec3& hi) {
  lo = glm::vec3(1e30f);
  hi = glm::vec3(-1e30f);
  bool any = false;
  for (const engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->mesh) continue;
    const engine::Bounds b = r->worldBounds();
    lo = glm::min(lo, b.min);
    hi = glm::max(hi, b.max);
    any = true;
  }
  return any;
}

// Frames the sphere around the box, so the distance does not depend on the angle of view. A box of
// 2 x 2 x 1 has a diagonal of 3 and a radius of 1.5; at fill 0.9 the distance is 1.5 / tan(15
// degrees) / 0.9, about 6.2, with clip planes at about 3.2 and 12.2.
void FrameModel(engine::Camera& camera, const glm::vec3& lo, const glm::vec3& hi, float fill) {
  engine::Transform& t = camera.transform();
  t.setEulerAngles({kViewPitch, kViewYaw, 0.f});
  camera.fieldOfView = kFieldOfView;
  // The lower limit keeps the distance above zero for a box that is a single point.
  const float radius = std::max(0.5f * glm::length(hi - lo), 1e-3f);
  const float distance = radius / std::tan(glm::radians(kFieldOfView * 0.5f)) / std::max(fill, 0.1f);
  // forward() depends on the angles set above, so the turn has to come before the position.
  t.setPosition((lo + hi) * 0.5f - t.forward() * distance);
  camera.nearClipPlane = std::max(0.05f, distance - radius * 2.f);
  camera.farClipPlane = distance + radius * 4.f;
}

ModelIcons::ModelIcons(ScenePass& scene) : scene_(scene) {}
// Defined here because the header only forward declares ContentLoader, and unique_ptr needs the
// complete type to delete it.
ModelIcons::~ModelIcons() = default;

// Clearing the failure flag along with the loader gives the new root its own attempt, even after
// the old one failed.
void ModelIcons::SetContentRoot(std::string root) {
  root_ = std::move(root);
  content_.reset();
  contentFailed_ = false;
}

// A failed load is remembered, so it is logged once and later pictures return empty without
// reading the files again. content_ is set only after both loads succeed, so no caller gets a
// half-loaded one.
engine::ContentLoader* ModelIcons::Content() {
  if (content_ || contentFailed_) return content_.get();
  auto content = std::make_unique<engine::ContentLoader>(root_);
  engine::RegisterEngineAssetKinds(content->assets());
  if (!content->LoadLayers().ok() || !content->LoadAssetFiles().ok()) {
    engine::log::Error("renderer: no model pictures, the content's assets do not load");
    contentFailed_ = true;
    return nullptr;
  }
  content_ = std::move(content);
  return content_.get();
}

Bitmap ModelIcons::Render(const std::string& templateName, glm::ivec2 size, glm::vec3 scale) {
  engine::ContentLoader* content = Content();
  if (!content || size.x <= 0 || size.y <= 0) return {};
  auto parsed = content->ParseTemplate(templateName);
  if (!parsed.ok()) {
    engine::log::Error("renderer: no picture of {}: {}", templateName, parsed.message());
    return {};
  }
  // Twice the size, shrunk afterwards: smooth edges without multisampling.
  const glm::ivec2 big = glm::min(size * 2, glm::ivec2(2048));
  engine::World world;
  world.setScreenSize(big);
  engine::GameObject* model = parsed.value()->Instantiate(world);
  model->transform().setLocalScale(scale);
  engine::GameObject* sun = world.CreateObject("Light");
  sun->transform().setEulerAngles(kLight);
  auto* light = sun->AddComponent<engine::Light>();
  light->color = {1.f, 0.965f, 0.91f, 1.f};
  light->ambientColor = {0.6f, 0.6f, 0.64f, 1.f};
  engine::GameObject* eye = world.CreateObject("Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  // Zero alpha makes ScenePass::Draw skip its gradient and clear to transparent. The black still
  // counts: DrawMeshes mixes the background into its sky and ground light.
  camera->backgroundColor = {0.f, 0.f, 0.f, 0.f};
  world.Step(0.f);
  glm::vec3 lo, hi;
  if (!ModelBounds(*model, lo, hi)) {
    engine::log::Error("renderer: no picture of {}: it has no mesh", templateName);
    return {};
  }
  FrameModel(*camera, lo, hi);

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  const GlFramebuffer framebuffer = GlFramebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const GlRenderbuffer colour = GlRenderbuffer::Make();
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, big.x, big.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  const GlRenderbuffer depth = GlRenderbuffer::Make();
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, big.x, big.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  Bitmap out;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    RenderStats stats;
    // The scene pass draws into whichever framebuffer is bound and binds it again after its shadow
    // map, so the read below finds the picture here. The local stats keep these draws out of the
    // caller's counts.
    scene_.Draw(world, big, stats);
    std::vector<uint8_t> pixels(static_cast<size_t>(big.x) * static_cast<size_t>(big.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, big.x, big.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Each picture pixel is the mean of four, colours weighted by coverage.
    out.width = size.x;
    out.height = size.y;
    out.rgba.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    // Normally 2. Once the 2048 limit applies it is less: a width of 1500 gives about 1.37, and
    // neighbouring pixels then share samples.
    const float kx = static_cast<float>(big.x) / static_cast<float>(size.x);
    const float ky = static_cast<float>(big.y) / static_cast<float>(size.y);
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) {
        float sum[4] = {0.f, 0.f, 0.f, 0.f};
        int n = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // At a factor of 2 the last sample is exactly the last column; the clamp matters when
            // the picture is larger than the drawing, where the extra step could pass the edge.
            const int sx = std::min(big.x - 1, static_cast<int>(static_cast<float>(x) * kx) + dx);
            const int sy = std::min(big.y - 1, static_cast<int>(static_cast<float>(y) * ky) + dy);
            const uint8_t* p =
                &pixels[(static_cast<size_t>(sy) * static_cast<size_t>(big.x) + static_cast<size_t>(sx)) * 4];
            // Weighting by alpha makes the result premultiplied. Two opaque samples of red 200 and
            // two clear ones sum to 400 and average to 100, with an alpha of 127.5 rounded to 128.
            const float a = p[3] / 255.f;
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
            sum[3] += p[3];
            ++n;
          }
        uint8_t* q =
            &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4];
        for (int c = 0; c < 4; ++c)
          q[c] = static_cast<uint8_t>(std::lround(std::clamp(sum[c] / n, 0.f, 255.f)));
      }
  } else {
    engine::log::Error("renderer: no picture of {}: no framebuffer of {}x{}", templateName, big.x, big.y);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return out;
}

}  // namespace backends::gl
