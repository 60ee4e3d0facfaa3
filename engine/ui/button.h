// A pressable widget. A press calls the calls bound in content first, then
// the listeners added by code, in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace engine {

// What a press calls: content bindings plus code listeners.
class ClickEvent {
 public:
  using ListenerId = uint64_t;

  std::vector<MethodBinding> bindings;

  ListenerId AddListener(std::function<void()> listener);
  void RemoveListener(ListenerId id);
  // Removes the code listeners; the content bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls a snapshot of the bindings and listeners, so a handler may add or
  // remove listeners, or destroy the owner of this event, while it runs.
  void Invoke() const;

 private:
  struct Listener {
    ListenerId id;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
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
