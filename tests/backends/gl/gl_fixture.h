// An offscreen GL 3.3 core context made with SDL (no display needed: SDL's
// offscreen driver renders through EGL), shared by the tests of one suite,
// a world sized to it and a renderer. When no context can be made the tests
// are skipped with the reason, except under CI=true, where they fail: there a
// skip would pass the render tests without running them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gl/gl_renderer.h"
#include "engine/scene/world.h"

namespace backends::gl::testing {

class GlContext {
 public:
  static GlContext& Get() {
    static GlContext context;
    return context;
  }
  bool ok() const { return gl_ != nullptr; }
  const std::string& why() const { return why_; }
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 640;

 private:
  GlContext() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      why_ = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("render test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
      why_ = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) why_ = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
  }
  ~GlContext() {
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  std::string why_;
};

// RGBA of one pixel, in [0, 1].
struct Pixel {
  float r, g, b, a;
};

class GlTest : public ::testing::Test {
 protected:
  static constexpr int W = GlContext::kWidth;
  static constexpr int H = GlContext::kHeight;

  void SetUp() override {
    if (!GlContext::Get().ok()) {
      const char* ci = std::getenv("CI");
      if (ci && std::string(ci) == "true")
        FAIL() << "no offscreen GL context, which CI=true requires: " << GlContext::Get().why();
      GTEST_SKIP() << "no offscreen GL context: " << GlContext::Get().why();
    }
    renderer_ = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer_->Init());
    world.setScreenSize({W, H});
  }

  GlRenderer& renderer() { return *renderer_; }

  // Renders the world and keeps its pixels (rows from the top).
  void Render() {
    renderer_->Render(world);
    pixels_ = renderer_->ReadPixels(W, H);
  }
  // Keeps the last frame as the reference that Changed compares with.
  void KeepAsReference() { reference_ = pixels_; }
  const std::vector<uint8_t>& reference() const { return reference_; }
  // True when the pixel at `p` differs clearly from the reference frame's.
  bool Changed(glm::vec2 p) const {
    const Pixel a = At(p, pixels_), b = At(p, reference_);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f;
  }
  // The pixel at screen point (x, y), origin bottom-left as the engine counts.
  Pixel At(glm::vec2 p) const { return At(p, pixels_); }
  static Pixel At(glm::vec2 p, const std::vector<uint8_t>& pixels_) {
    const int x = std::clamp(static_cast<int>(p.x), 0, W - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, H - 1);
    const size_t i = (static_cast<size_t>(H - 1 - y) * W + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.f, pixels_[i + 1] / 255.f, pixels_[i + 2] / 255.f, pixels_[i + 3] / 255.f};
  }
  // Saves the last frame where CI keeps it; returns the path.
  std::string Save(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(TIDYSHELF_SOURCE_DIR) / "build" / "artifacts";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + ".png")).string();
    EXPECT_TRUE(renderer_->WritePng(path, W, H));
    return path;
  }

  engine::World world;

 private:
  std::unique_ptr<GlRenderer> renderer_;
  std::vector<uint8_t> pixels_, reference_;
};

// Hue in degrees [0, 360) and saturation of a colour.
inline float Hue(float r, float g, float b) {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx - mn < 1e-4f) return 0.f;
  float h = mx == r ? (g - b) / (mx - mn) : mx == g ? 2.f + (b - r) / (mx - mn) : 4.f + (r - g) / (mx - mn);
  h *= 60.f;
  return h < 0.f ? h + 360.f : h;
}
inline float HueDistance(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.f);
  return std::min(d, 360.f - d);
}

}  // namespace backends::gl::testing
