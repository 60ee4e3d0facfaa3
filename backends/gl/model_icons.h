// Pictures of models: a model template drawn by the scene pass into a
// transparent bitmap, seen from its front a little from the left and above and
// framed to fill the picture, drawn twice as large and shrunk for smooth
// edges. The interface shows them for sprites that name a model ("model":
// "templates/shelf_unit_3" in sprites.json); the contact sheet frames its
// tiles the same way.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "backends/gl/sprite_factory.h"

namespace engine {
class Camera;
class ContentLoader;
class GameObject;
}  // namespace engine

namespace backends::gl {

class ScenePass;

// The box around every mesh renderer under `root` as it stands; false when
// there is none.
bool ModelBounds(const engine::GameObject& root, glm::vec3& lo, glm::vec3& hi);

// Turns and places `camera` to look at the box lo..hi from the side models
// face, a little from the left and above, near enough that the box fills
// `fill` of its view (a little less leaves a margin).
void FrameModel(engine::Camera& camera, const glm::vec3& lo, const glm::vec3& hi, float fill = 0.9f);

class ModelIcons {
 public:
  explicit ModelIcons(ScenePass& scene);
  ~ModelIcons();
  ModelIcons(const ModelIcons&) = delete;
  ModelIcons& operator=(const ModelIcons&) = delete;

  // The picture of `templateName` at `scale`, `size` pixels, premultiplied,
  // rows from the bottom; empty (the reason logged) when the template does
  // not load. Leaves the current framebuffer bound again; other GL state is
  // the scene pass's.
  Bitmap Render(const std::string& templateName, glm::ivec2 size, glm::vec3 scale = glm::vec3(1.f));
  // Where the templates are read from (the engine's default folder until
  // set); the next picture reads that folder's assets afresh.
  void SetContentRoot(std::string root);

 private:
  // The content the templates come from, read on first use.
  engine::ContentLoader* Content();

  ScenePass& scene_;
  std::string root_;  // empty: the engine's default
  std::unique_ptr<engine::ContentLoader> content_;
  bool contentFailed_ = false;
};

}  // namespace backends::gl
