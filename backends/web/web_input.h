// The page's touch, mouse and key events, through emscripten's html5 API,
// fed to the engine's input; page visibility pauses the application.
//
//   backends::web::WebInput input(world, engineInput, *canvas);   // listens until destroyed
//
// Pointer: the first finger down on the canvas is the engine's primary
// pointer, and other fingers are ignored until it lifts (a cancelled touch
// lifts it too). The mouse's left button is the pointer while no finger is
// down, and is followed off the canvas until released. Positions become the
// canvas's drawing-buffer pixels, origin at the bottom-left. Touches are kept from the page
// (no scrolling, zooming or synthesised mouse events).
// Keys: A, Escape, Space, Enter, arrows and Backspace reach Input::PressKey.
// Window: a hidden page pauses the application, a visible one resumes it.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <emscripten/html5.h>
#include <glm/glm.hpp>

#include "backends/web/web_canvas.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace backends::web {

class WebInput {
 public:
  WebInput(engine::World& world, engine::Input& input, const WebCanvas& canvas);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Touches seen on the canvas since the start (for the page's hook).
  int touches() const { return touches_; }
  // Called after every event handled, so that a resting main loop can wake
  // for it at once.
  void SetOnEvent(std::function<void()> onEvent) { onEvent_ = std::move(onEvent); }

 private:
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);

  engine::World& world_;
  engine::Input& input_;
  const WebCanvas& canvas_;
  std::optional<long> finger_;  // the touch that is the primary pointer
  bool mouseHeld_ = false;
  int touches_ = 0;
  std::function<void()> onEvent_;
};

}  // namespace backends::web
