/*
 * Runs a button's press and lets reflection see its click event as a plain list of bindings. Code
 * listeners stay out of that description.
 */
#include "engine/ui/button.h"

namespace engine {

void ClickEvent::Invoke() const {
  // Copies: a handler may destroy the button that owns this event.
  const std::vector<MethodBinding> calls = bindings;
  // Shares the event instead of copying it, so the raise sees listeners as the bindings left them.
  const std::shared_ptr<Event<>> listeners = listeners_;
  for (const MethodBinding& b : calls) b.Invoke();
  listeners->Raise();
}

FieldType FieldTraits<ClickEvent>::Describe() {
  // Only the accessors are replaced, because they receive a ClickEvent and not the vector inside
  // it.
  FieldType t = FieldTraits<std::vector<MethodBinding>>::Describe();
  auto list = [](void* p) { return &static_cast<ClickEvent*>(p)->bindings; };
  t.listSize = [](const void* p) { return static_cast<const ClickEvent*>(p)->bindings.size(); };
  t.listResize = [list](void* p, size_t n) { list(p)->resize(n); };
  t.listAt = [list](void* p, size_t i) -> void* { return &(*list(p))[i]; };
  return t;
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Press", &Button::Press);
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
