// A pressable widget. A press calls the calls bound in content first, then
// the listeners connected by code, in the order they connected.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/type_info.h"

namespace engine {

// What a press calls: the bindings set in content, then the code listeners
// (an engine::Event) in the order they connected. Only the button raises it;
// code connects, and the connection removes its listener when it goes.
class ClickEvent {
 public:
  std::vector<MethodBinding> bindings;

  ClickEvent() = default;
  // A copy has the bindings; listeners connect to one button.
  ClickEvent(const ClickEvent& other) : bindings(other.bindings) {}
  ClickEvent& operator=(const ClickEvent& other) {
    bindings = other.bindings;
    return *this;
  }

  Connection Connect(std::function<void()> listener) { return listeners_->Connect(std::move(listener)); }
  template <typename T>
  Connection Connect(T* object, void (T::*method)()) {
    return listeners_->Connect(object, method);
  }
  // Removes the code listeners; the content bindings stay.
  void DisconnectAll() { listeners_->Clear(); }
  size_t listenerCount() const { return listeners_->SubscriberCount(); }

 private:
  friend class Button;
  // Calls a copy of the bindings, then raises the listeners, kept alive for
  // the raise: a handler may destroy the button that owns this event.
  void Invoke() const;

  std::shared_ptr<Event<>> listeners_ = std::make_shared<Event<>>();
};

// In content a click event reads as its list of bindings.
template <>
struct FieldTraits<ClickEvent> {
  static FieldType Describe();
};

class Button : public Component {
 public:
  bool interactable = true;
  ClickEvent onClick;

  static void Reflect(TypeBuilder<Button>& t);

  // Interactable, active and enabled.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Runs the press as the pointer would; does nothing unless interactable.
  void Press();
};

}  // namespace engine
