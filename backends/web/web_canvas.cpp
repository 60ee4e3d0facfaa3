/*
 * Creates a WebGL 2 context on a page element and keeps its drawing buffer matched to the
 * element's box on screen. UpdateSize measures the box and stores its origin, CSS size and pixel
 * size; ToPixels converts positions with those stored values, so it is only as current as the last
 * UpdateSize.
 */
#include "backends/web/web_canvas.h"

#include <algorithm>
#include <cmath>

#include <emscripten/emscripten.h>

// The element's box in client coordinates: left, top, width, height.
// clang-format off
EM_JS(void, ElementBox, (const char* selector, double* box), {
  const element = document.querySelector(UTF8ToString(selector));
  const r = element ? element.getBoundingClientRect() : {left: 0, top: 0, width: 0, height: 0};
  HEAPF64[box >> 3] = r.left;
  HEAPF64[(box >> 3) + 1] = r.top;
  HEAPF64[(box >> 3) + 2] = r.width;
  HEAPF64[(box >> 3) + 3] = r.height;
});
// clang-format on

namespace backends::web {

std::unique_ptr<WebCanvas> WebCanvas::Create(const std::string& selector, std::string* error) {
  EmscriptenWebGLContextAttributes attributes;
  // Fills in every attribute's default, so it has to come before the settings below.
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // At a pixel ratio of 2 or more, multisampling shows little and costs about
  // a third of a software-rendered frame; below it, edges need it.
  attributes.antialias = emscripten_get_device_pixel_ratio() < 2.0 ? EM_TRUE : EM_FALSE;
  // No desktop-only extensions: the renderer keeps to WebGL 2 itself.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(selector.c_str(), &attributes);
  if (context <= 0) {
    if (error) *error = "no WebGL 2 context on " + selector + " (error " + std::to_string(context) + ")";
    return nullptr;
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    // No WebCanvas owns the context yet, so it is destroyed by hand.
    emscripten_webgl_destroy_context(context);
    if (error) *error = "cannot make the WebGL 2 context of " + selector + " current";
    return nullptr;
  }
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->selector_ = selector;
  canvas->context_ = context;
  canvas->UpdateSize();
  return canvas;
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

glm::ivec2 WebCanvas::UpdateSize() {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  ElementBox(selector_.c_str(), box);
  const double w = box[2], h = box[3];
  // Origin and CSS size are refreshed on every call, even when the buffer keeps its size, because
  // the canvas can move on the page.
  origin_ = {box[0], box[1]};
  const double ratio = emscripten_get_device_pixel_ratio();
  // A 390x844 box at ratio 3 gives 1170x2532. An element that is missing or collapsed measures 0
  // and gives 1x1.
  const glm::ivec2 pixels{std::max(1, static_cast<int>(std::lround(w * ratio))),
                          std::max(1, static_cast<int>(std::lround(h * ratio)))};
  // At least 1, as ToPixels divides by it.
  css_ = {std::max(w, 1.0), std::max(h, 1.0)};
  // Setting a canvas's size clears it even when the size is the same, so this is done only on a
  // change.
  if (pixels != pixels_) {
    emscripten_set_canvas_element_size(selector_.c_str(), pixels.x, pixels.y);
    pixels_ = pixels;
  }
  return pixels_;
}

glm::vec2 WebCanvas::ToPixels(double clientX, double clientY) const {
  // Using the real buffer size rather than the pixel ratio takes in its rounding. With origin (10,
  // 20), a 400x800 box and 800x1600 pixels, the point (110, 220) becomes x = 100 * 2 = 200 and y =
  // 1600 - 200 * 2 = 1200.
  const glm::dvec2 scale = glm::dvec2(pixels_) / css_;
  const double x = (clientX - origin_.x) * scale.x;
  const double y = static_cast<double>(pixels_.y) - (clientY - origin_.y) * scale.y;
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace backends::web
