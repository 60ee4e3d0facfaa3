// The page's canvas with a WebGL 2 context (GLES 3.0 for the renderer).
//
//   auto canvas = backends::web::WebCanvas::Create("#canvas", &error);
//   world.setScreenSize(canvas->UpdateSize());   // each frame: follows CSS size and pixel ratio
//
// The page lays the canvas out (its CSS size); the drawing buffer follows at
// the device's pixel ratio, so the game draws and aims in device pixels.
#pragma once

#include <memory>
#include <string>

#include <emscripten/html5.h>
#include <glm/glm.hpp>

namespace backends::web {

class WebCanvas {
 public:
  // Makes a WebGL 2 context on the element (a CSS selector) current, or
  // returns null with the reason in `error`.
  static std::unique_ptr<WebCanvas> Create(const std::string& selector, std::string* error = nullptr);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Sizes the drawing buffer to the canvas's CSS size times the device pixel
  // ratio when either changed (a turned phone, a zoom), and returns it.
  glm::ivec2 UpdateSize();
  glm::ivec2 pixelSize() const { return pixels_; }
  glm::dvec2 cssSize() const { return css_; }
  // The canvas's top-left corner in the page's client (CSS) coordinates.
  glm::dvec2 cssOrigin() const { return origin_; }
  // A point in client coordinates, in drawing-buffer pixels from the bottom-left.
  glm::vec2 ToPixels(double clientX, double clientY) const;
  const std::string& selector() const { return selector_; }

 private:
  WebCanvas() = default;

  std::string selector_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  glm::dvec2 css_{1.0};
  glm::dvec2 origin_{0.0};
  glm::ivec2 pixels_{0};
};

}  // namespace backends::web
