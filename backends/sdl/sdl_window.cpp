/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into pointer, key, pause
 * and screen-size calls on the engine. PumpEvents gives the router the current sizes, then drains
 * the queue through EventRouter::Handle, which converts positions with those sizes, so they must
 * be right before an event is handled. The router keeps what outlives one event: which finger or
 * button is the pointer, and whether quitting was requested.
 */
#include "backends/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/log/log.h"

namespace backends::sdl {

namespace {

std::optional<engine::Key> KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_a:
      return engine::Key::A;
    case SDLK_ESCAPE:
      return engine::Key::Escape;
    case SDLK_AC_BACK:
      return engine::Key::Escape;  // a phone's back button
    case SDLK_SPACE:
      return engine::Key::Space;
    case SDLK_RETURN:
      return engine::Key::Enter;
    case SDLK_LEFT:
      return engine::Key::Left;
    case SDLK_RIGHT:
      return engine::Key::Right;
    case SDLK_UP:
      return engine::Key::Up;
    case SDLK_DOWN:
      return engine::Key::Down;
    case SDLK_BACKSPACE:
      return engine::Key::Backspace;
    default:
      return std::nullopt;
  }
}

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace

// --- EventRouter ---

void EventRouter::SetSizes(glm::ivec2 windowSize, glm::ivec2 pixelSize) {
  // Both sizes are kept at 1 or more because FromWindow and the size-change case divide by
  // windowSize_, and a window can report 0.
  windowSize_ = glm::max(windowSize, glm::ivec2(1));
  pixelSize_ = glm::max(pixelSize, glm::ivec2(1));
  world_.setScreenSize(pixelSize_);
}

// With a 540x960 window drawn at 1080x1920 the scale is 2, so a click at (135, 240) becomes x =
// 270 and y = 1920 - 480 = 1440.
glm::vec2 EventRouter::FromWindow(int x, int y) const {
  const glm::vec2 scale = glm::vec2(pixelSize_) / glm::vec2(windowSize_);
  // SDL counts rows from the top; our screen's origin is the bottom-left.
  return {static_cast<float>(x) * scale.x,
          static_cast<float>(pixelSize_.y) - static_cast<float>(y) * scale.y};
}

// SDL gives finger positions as fractions of the window, so the window size plays no part: (0.25,
// 0.25) at 1080x1920 pixels becomes (270, 1440).
glm::vec2 EventRouter::FromTouch(float x, float y) const {
  return {x * static_cast<float>(pixelSize_.x), (1.f - y) * static_cast<float>(pixelSize_.y)};
}

bool EventRouter::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A button only takes the pointer while no finger has it, and a finger only while no button
      // is held. The two never overlap, so the release of a held button always gets past this
      // test.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_) break;
      mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
      input_.SetPointer(mouseHeld_, FromWindow(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      input_.SetPointerPosition(FromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      if (finger_ || mouseHeld_) break;
      finger_ = e.tfinger.fingerId;
      input_.SetPointer(true, FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      // An empty finger_ equals no id, so motion is dropped when no finger is the pointer as well
      // as when another finger moves.
      if (finger_ == e.tfinger.fingerId) input_.SetPointerPosition(FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (finger_ != e.tfinger.fingerId) break;
      finger_.reset();
      input_.SetPointer(false, FromTouch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
      // A key held down sends repeats; dropping them makes one press reach the input once.
      if (e.key.repeat != 0) break;
      if (auto key = KeyOf(e.key.keysym.sym)) input_.PressKey(*key);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    default:
      break;
  }
  // quit_ is never cleared, so after a quit request every later event returns false too.
  return !quit_;
}

void EventRouter::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      world_.SetApplicationPaused(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      world_.SetApplicationPaused(false);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      world_.MarkChanged();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // Keep the pixel density the window had; the window corrects it from
      // the drawable size when it has one.
      const glm::vec2 density = glm::vec2(pixelSize_) / glm::vec2(windowSize_);
      // The density is taken before SetSizes overwrites both sizes. A 540x960 window at 1080x1920
      // pixels has density 2, so a resize to 600x800 gives 1200x1600.
      const glm::ivec2 window{e.data1, e.data2};
      SetSizes(window, glm::ivec2(glm::round(glm::vec2(window) * density)));
      break;
    }
    default:
      break;
  }
}

// --- SdlWindow ---

bool SdlWindow::DisplayAvailable() {
  if (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "kmsdrm") == 0);
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, std::string* error) {
  // The message is built from SDL_GetError before the half-made window is destroyed, so clean-up
  // calls cannot replace the reason.
  auto fail = [error](std::string why) -> std::unique_ptr<SdlWindow> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
  // From here on an early return runs the destructor, which frees what exists and quits the video
  // subsystem. Before this line the subsystem failed to start, so there is nothing to quit.
  std::unique_ptr<SdlWindow> w(new SdlWindow());

  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Let a touch screen's fingers arrive as touches only; the router treats
  // the mouse and the first finger as the same pointer.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.size.x, options.size.y, flags);
  if (!w->window_) return fail(std::string("SDL window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Adaptive vsync first (tears rather than stalls on a late frame), then plain.
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

SdlWindow::~SdlWindow() {
  // The context goes before the window it was made for. Either may be null when Create failed
  // part-way.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 SdlWindow::pixelSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

bool SdlWindow::PumpEvents(engine::World& world, engine::Input& input) {
  // A new world gets a new router, which starts with no finger, no held button and no quit
  // request.
  if (!router_ || routedWorld_ != &world) {
    router_ = std::make_unique<EventRouter>(world, input);
    routedWorld_ = &world;
  }
  router_->SetSizes(windowSize(), pixelSize());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    router_->Handle(e);
    // The router has just estimated the pixel size from the old density; the real drawable size
    // replaces it before the next event's position is converted.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      router_->SetSizes(windowSize(), pixelSize());
  }
  return !router_->quitRequested();
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

void SdlWindow::WaitForEvent(double seconds) {
  // Rounding up keeps a short wait from becoming none: 0.0004 s waits 1 ms, not 0, so a caller
  // that loops on it does not spin. Zero or negative seconds return at once.
  const int ms = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0));
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace backends::sdl
