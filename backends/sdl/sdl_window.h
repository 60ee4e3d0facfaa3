// The game's window: an SDL2 window with an OpenGL 3.3 core context, and the
// translation of SDL's events into the engine's input, screen size and
// application pause.
//
//   auto window = backends::sdl::SdlWindow::Create({.size = {540, 960}});
//   if (!window) { ... window.error() ... }
//   while (window->PumpEvents(world, input)) { world.Step(dt); renderer.Render(world); window->Swap(); }
//
// With SDL_VIDEODRIVER=offscreen the same code renders through EGL with no
// display, which is how screenshots and render tests run.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace backends::sdl {

// Turns SDL events into engine input. Kept apart from the window so that the
// mapping can be fed synthetic events.
//
// Pointer: the left mouse button and the first finger down are the engine's
// primary pointer (other fingers are ignored until that one lifts; mouse events
// that SDL synthesises from touches are dropped so a touch counts once).
// Positions become pixels with the origin at the bottom-left.
// Keys: A, Escape, Space, Enter, arrows and Backspace reach Input::PressKey.
// Window: focus lost and minimise pause the application, focus gained and
// restore resume it; a size change sets the world's screen size; a window
// shown or exposed again is drawn again (its contents may be gone).
class EventRouter {
 public:
  EventRouter(engine::World& world, engine::Input& input) : world_(world), input_(input) {}

  // The window's size in SDL's window coordinates and in drawable pixels; the
  // two differ on high-density screens.
  void SetSizes(glm::ivec2 windowSize, glm::ivec2 pixelSize);
  glm::ivec2 pixelSize() const { return pixelSize_; }

  // Applies one event. Returns false for a quit request.
  bool Handle(const SDL_Event& event);
  bool quitRequested() const { return quit_; }

 private:
  glm::vec2 FromWindow(int x, int y) const;
  glm::vec2 FromTouch(float x, float y) const;
  void HandleWindowEvent(const SDL_WindowEvent& event);

  engine::World& world_;
  engine::Input& input_;
  glm::ivec2 windowSize_{540, 960};
  glm::ivec2 pixelSize_{540, 960};
  std::optional<SDL_FingerID> finger_;  // the finger that is the primary pointer
  bool mouseHeld_ = false;
  bool quit_ = false;
};

struct WindowOptions {
  glm::ivec2 size{540, 960};  // portrait
  std::string title = "Tidy Shelf";
  bool resizable = true;
  bool vsync = true;
};

class SdlWindow {
 public:
  // Opens the window and its GL context, or returns null with the reason in
  // `error`. Initialises SDL's video subsystem (quit again by the destructor).
  static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string* error = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Whether a window could open here: a display server, or the offscreen
  // driver. Checked before SDL_Init so the game can say why it cannot start.
  static bool DisplayAvailable();

  // Routes every pending event into `world` and `input`, and sets the world's
  // screen size to the drawable size. Returns false once the user closed the
  // window.
  bool PumpEvents(engine::World& world, engine::Input& input);
  // Presents the frame drawn into the context.
  void Swap();
  // Sleeps until an event arrives or `seconds` have passed, leaving the event
  // for the next PumpEvents.
  void WaitForEvent(double seconds);

  glm::ivec2 pixelSize() const;
  glm::ivec2 windowSize() const;
  SDL_Window* handle() const { return window_; }
  const char* driver() const { return SDL_GetCurrentVideoDriver(); }

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<EventRouter> router_;
  engine::World* routedWorld_ = nullptr;
};

}  // namespace backends::sdl
