// The OpenGL renderer: draws the world into the current framebuffer of a GL
// 3.3 core context that someone else made current (the window, or an
// offscreen surface in tests and screenshots). First the main camera's 3D
// view, then every active canvas over it.
//
//   backends::gl::GlRenderer renderer;
//   if (!renderer.Init()) { /* no usable GL: the reason is logged */ }
//   world.Step(dt);
//   renderer.Render(world);          // at world.screenSize()
//   renderer.WritePng("shot.png", size.x, size.y);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/render_stats.h"
#include "engine/render/render_backend.h"

namespace engine {
class AssetCatalogue;
class Sprite;
}  // namespace engine

namespace backends::gl {

class ModelIcons;
class ScenePass;
class UiPass;

class GlRenderer : public engine::RenderBackend {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and sets up the interface's font and white texture.
  // Meshes and sprites are built the first time something draws them. False
  // when the context lacks GL 3.3 or a shader fails (logged).
  bool Init();
  bool ready() const { return ready_; }

  void Render(const engine::World& world) override;
  // Does what a first sight of something would otherwise do mid-game, for
  // about `budgetSeconds` (one piece of work at least): compiles the shader variants the scenes may
  // need and pictures every sprite of `assets` (the shops' model pictures
  // among them) at the scale of the interface drawn last. Call it between
  // frames, while a loading screen shows; true once nothing is left to do.
  bool Warm(const engine::AssetCatalogue& assets, double budgetSeconds);
  // The content folder whose templates sprites of models are pictured from
  // (the engine's default one unless set).
  void SetContentRoot(std::string root);
  RenderStats stats() const { return stats_; }

  // The current framebuffer's pixels, RGBA, rows from the top.
  std::vector<uint8_t> ReadPixels(int width, int height) const;
  // The same, written as a PNG; false (logged) when the file cannot be written.
  bool WritePng(const std::string& path, int width, int height) const;

 private:
  std::unique_ptr<ScenePass> scene_;
  std::unique_ptr<ModelIcons> icons_;
  std::unique_ptr<UiPass> ui_;
  RenderStats stats_;
  bool ready_ = false;
  // What Warm has still to picture; built on its first call.
  std::vector<std::shared_ptr<const engine::Sprite>> toWarm_;
  bool warmListed_ = false;
};

}  // namespace backends::gl
