/*
 * Turns the browser's touch, mouse, key and visibility events into calls on the engine's input and
 * world. The constructor registers static handlers with this object as their user data, and each
 * handler casts that pointer back and then runs the event callback before it acts. Touch and mouse
 * share one engine pointer: finger_ and mouseHeld_ record who holds it, and each handler checks
 * the other's mark before a press, so the two are not set together. The destructor must undo every
 * registration.
 */
#include "backends/web/web_input.h"

#include <cstring>

namespace backends::web {

namespace {

// Matches the browser's code string, which names the key's physical place and not its letter: on a
// French layout KeyA is the key labelled Q. Keys outside the table give nullopt, and OnKey drops
// them.
std::optional<engine::Key> KeyOf(const char* code) {
  struct Name {
    const char* code;
    engine::Key key;
  };
  static constexpr Name kKeys[] = {
      {"KeyA", engine::Key::A},
      {"Escape", engine::Key::Escape},
      {"Space", engine::Key::Space},
      {"Enter", engine::Key::Enter},
      {"ArrowLeft", engine::Key::Left},
      {"ArrowRight", engine::Key::Right},
      {"ArrowUp", engine::Key::Up},
      {"ArrowDown", engine::Key::Down},
      {"Backspace", engine::Key::Backspace},
      {"BrowserBack", engine::Key::Escape},
  };
  for (const Name& n : kKeys)
    if (std::strcmp(code, n.code) == 0) return n.key;
  return std::nullopt;
}

}  // namespace

WebInput::WebInput(engine::World& world, engine::Input& input, const WebCanvas& canvas)
    : world_(world), input_(input), canvas_(canvas) {
  const char* target = canvas_.selector().c_str();
  emscripten_set_touchstart_callback(target, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_touchmove_callback(target, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_touchend_callback(target, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_touchcancel_callback(target, this, EM_TRUE, &WebInput::OnTouch);
  emscripten_set_mousedown_callback(target, this, EM_TRUE, &WebInput::OnMouse);
  // Moves and the release are followed off the canvas too, so a drag that
  // leaves it still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebInput::OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebInput::OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebInput::OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebInput::OnVisibility);
}

// A null callback removes the handler for that target and event. Without this the browser would
// call back with a pointer to a destroyed object, so a registration added to the constructor needs
// its match here. The canvas must still be alive, as its selector is read again.
WebInput::~WebInput() {
  const char* target = canvas_.selector().c_str();
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

EM_BOOL WebInput::OnTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
  auto& self = *static_cast<WebInput*>(userData);
  if (self.onEvent_) self.onEvent_();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The event also lists fingers that are merely resting, and handling those would count them
    // again.
    if (!t.isChanged) continue;
    const glm::vec2 at =
        self.canvas_.ToPixels(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        ++self.touches_;
        // The finger is counted but does not take over a held pointer. With finger 0 down, finger
        // 1 makes touches_ 2 and leaves finger_ at 0; after 0 lifts, finger 1 stays ignored until
        // it touches down anew.
        if (self.finger_ || self.mouseHeld_) break;
        self.finger_ = t.identifier;
        self.input_.SetPointer(true, at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        // An empty finger_ equals no identifier, so moves without a primary finger do nothing.
        if (self.finger_ == t.identifier) self.input_.SetPointerPosition(at);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
      case EMSCRIPTEN_EVENT_TOUCHCANCEL:
        if (self.finger_ != t.identifier) break;
        self.finger_.reset();
        self.input_.SetPointer(false, at);
        break;
      default:
        break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
}

EM_BOOL WebInput::OnMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
  auto& self = *static_cast<WebInput*>(userData);
  if (self.onEvent_) self.onEvent_();
  if (self.finger_) return EM_FALSE;
  const glm::vec2 at =
      self.canvas_.ToPixels(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      self.mouseHeld_ = true;
      self.input_.SetPointer(true, at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      // Moves count with no button held too, so the position follows a hovering mouse.
      self.input_.SetPointerPosition(at);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      // The release is heard on the whole window, so one whose press did not start on the canvas
      // is dropped here.
      if (e->button != 0 || !self.mouseHeld_) return EM_FALSE;
      self.mouseHeld_ = false;
      self.input_.SetPointer(false, at);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

EM_BOOL WebInput::OnKey(int, const EmscriptenKeyboardEvent* e, void* userData) {
  auto& self = *static_cast<WebInput*>(userData);
  if (self.onEvent_) self.onEvent_();
  // A held key gives one press, not one per auto-repeat.
  if (e->repeat) return EM_FALSE;
  if (auto key = KeyOf(e->code)) self.input_.PressKey(*key);
  return EM_FALSE;  // the page keeps its own keys
}

EM_BOOL WebInput::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
  auto& self = *static_cast<WebInput*>(userData);
  if (self.onEvent_) self.onEvent_();
  self.world_.SetApplicationPaused(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace backends::web
