/*
 * Turns the pointer's state into hits and clicks at the input phase. It raycasts the draw order
 * from the top, finds the button above the graphic hit and keeps it in pressed_ on a press. A
 * release clicks only when that same button is under the pointer again.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"

namespace engine {

EventSystem::EventSystem(World& world) : WorldSystem(world, SystemOrder::EventSystem) {}

Button* EventSystem::pressedButton() const {
  return pressed_.get();
}

Graphic* EventSystem::RaycastTopmost(glm::vec2 screenPoint) const {
  const UiDrawOrder* order = UiDrawOrder::Of(world_);
  if (!order) return nullptr;
  const std::span<const UiDrawOrder::Layer> layers = order->Layers();
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
    for (auto e = layer->entries.rbegin(); e != layer->entries.rend(); ++e)
      if (e->graphic->Raycast(screenPoint)) return e->graphic;
  return nullptr;
}

void EventSystem::OnFramePhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const Input* input = Input::Of(world_);
  if (!input) {
    overInterface_ = false;
    pressed_.reset();
    return;
  }
  const Graphic* hit = RaycastTopmost(input->mousePosition());
  overInterface_ = hit != nullptr;
  // The press goes to the nearest button at or above the graphic hit, even a
  // non-interactable one, which then swallows it.
  Button* under = hit ? hit->gameObject().GetComponentInParent<Button>() : nullptr;
  // The search does not go on to a button further up, so a press here reaches nobody.
  if (under && !under->isActiveAndEnabled()) under = nullptr;

  // Down is handled before up, so a press and release seen in the same frame still click.
  if (input->GetMouseButtonDown()) pressed_ = under && under->IsInteractable() ? under : nullptr;
  if (input->GetMouseButtonUp()) {
    Button* pressed = pressed_.get();
    // Cleared first, so handlers run by Press see no pressed button.
    pressed_.reset();
    if (pressed && pressed == under) pressed->Press();  // Press checks interactable again
  }
}

}  // namespace engine
