/*
 * Keeps the handlers of a click and runs them on a press. Press checks that the button is
 * interactable, then Invoke walks copies of both lists, so a listener removed by an earlier
 * handler still runs this time. Content sees the event as its bindings alone.
 */
#include "engine/ui/button.h"

#include <algorithm>

namespace engine {

ClickEvent::ListenerId ClickEvent::AddListener(std::function<void()> listener) {
  // Ids only count up, so one kept after its removal can't match a later listener.
  const ListenerId id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void ClickEvent::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void ClickEvent::Invoke() const {
  // Copies: a handler may destroy the button that owns this event.
  const std::vector<MethodBinding> calls = bindings;
  std::vector<std::function<void()>> listeners;
  listeners.reserve(listeners_.size());
  for (const Listener& l : listeners_) listeners.push_back(l.call);
  for (const MethodBinding& b : calls) b.Invoke();
  for (const auto& l : listeners)
    if (l) l();
}

FieldType FieldTraits<ClickEvent>::Describe() {
  // Borrows the vector's description but redirects its accessors, because `p` points at the event
  // and not at the vector inside it.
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
