/*
 * Runs a frame as two passes over the current framebuffer, the scene first and the interface on
 * top, both adding to one set of stats. Init has to succeed before Render or Warm do any work.
 * Between frames, Warm spreads shader and sprite preparation over repeated calls, and ReadPixels
 * feeds WritePng.
 */
#include "backends/gl/gl_renderer.h"

#include <algorithm>
#include <chrono>

#include <stb/stb_image_write.h>

#include "backends/gl/gl_api.h"
#include "backends/gl/model_icons.h"
#include "backends/gl/scene_pass.h"
#include "backends/gl/ui_pass.h"
#include "engine/content/asset_catalogue.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/ui/sprite.h"

namespace backends::gl {

// Defined here because the unique_ptr members need the complete pass types, which the header only
// forward declares.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init() {
  ready_ = false;
#ifndef __EMSCRIPTEN__  // a WebGL 2 context is GLES 3.0 by construction
  const int version = epoxy_gl_version();
  // The version is ten times major plus minor: desktop 3.2 gives 32 and is refused, while GLES 3.0
  // gives 30 and passes.
  if (version < 33 && !(epoxy_is_desktop_gl() == 0 && version >= 30)) {
    engine::log::Error("renderer: OpenGL {}.{} found, 3.3 needed", version / 10, version % 10);
    return false;
  }
#endif
  scene_ = std::make_unique<ScenePass>();
  ui_ = std::make_unique<UiPass>();
  if (!scene_->Init() || !ui_->Init()) return false;
  icons_ = std::make_unique<ModelIcons>(*scene_);
  ui_->SetModelIcons(icons_.get());
  engine::log::Info("renderer: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  ready_ = true;
  return true;
}

void GlRenderer::SetContentRoot(std::string root) {
  // Has no effect before Init has created icons_.
  if (icons_) icons_->SetContentRoot(std::move(root));
}

void GlRenderer::Render(const engine::World& world) {
  stats_ = {};
  if (!ready_) return;
  const glm::ivec2 size = world.screenSize();
  scene_->Draw(world, size, stats_);
  ui_->Draw(world, size, stats_);
}

bool GlRenderer::Warm(const engine::AssetCatalogue& assets, double budgetSeconds) {
  // Without a usable context there is nothing to wait for, so a loading loop can end.
  if (!ready_) return true;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(budgetSeconds));
  if (!warmListed_) {
    toWarm_ = assets.AllOf<engine::Sprite>();
    std::reverse(toWarm_.begin(), toWarm_.end());  // taken from the back, in name order
    warmListed_ = true;
  }
  // One piece of work at least, so that every call gets on.
  do {
    // In a do-while, continue jumps to the time check, so the budget also bounds shader variants.
    // Sprites start once no variant is left.
    if (scene_->WarmNextVariant()) continue;
    if (toWarm_.empty()) return true;
    ui_->Warm(toWarm_.back());
    toWarm_.pop_back();
  } while (Clock::now() < until);
  return false;
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  if (width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  // GL returns the bottom row first. With height 3, output row 0 copies source row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)),
                row, topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  return topDown;
}

bool GlRenderer::WritePng(const std::string& path, int width, int height) const {
  const std::vector<uint8_t> pixels = ReadPixels(width, height);
  // A width or height of zero or less yields no pixels and fails here too, before stb is called.
  if (pixels.empty() || !stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    engine::log::Error("renderer: cannot write screenshot {}", path);
    return false;
  }
  engine::log::Info("renderer: screenshot {} ({}x{})", path, width, height);
  return true;
}

}  // namespace backends::gl
