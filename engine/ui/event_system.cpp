#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

EventSystem::EventSystem(World& world) : world_(world) {
  if (!Input::Of(world_))
    log::Error("EventSystem created before the world's Input: pointer is one frame late");
  world_.AddSystem(this);
  world_.SetService<EventSystem>(this);
}

EventSystem::~EventSystem() {
  world_.RemoveSystem(this);
  if (world_.service<EventSystem>() == this) world_.SetService<EventSystem>(nullptr);
}

Button* EventSystem::pressedButton() const {
  return pressed_.get();
}

Graphic* EventSystem::RaycastTopmost(glm::vec2 screenPoint) const {
  // Scratch lists kept between frames, so that a steady frame allocates nothing.
  std::vector<Canvas*>& canvases = canvasScratch_;
  canvases.clear();
  world_.AppendObjectsOfType(canvases);
  std::erase_if(canvases, [](const Canvas* c) { return !c->isActiveAndEnabled(); });
  // Stable: a later canvas of the same order is drawn over an earlier one.
  // (An insertion sort: stable without the temporary buffer of stable_sort.)
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j)
      std::swap(canvases[j], canvases[j - 1]);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    std::vector<Graphic*>& graphics = graphicScratch_;
    graphics.clear();
    canvas->gameObject().AppendComponentsInChildren(graphics);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      // A graphic under a nested canvas is that canvas's to answer for.
      if ((*g)->gameObject().GetComponentInParent<Canvas>() != canvas) continue;
      if ((*g)->Raycast(screenPoint)) return *g;
    }
  }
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
  if (under && !under->isActiveAndEnabled()) under = nullptr;

  if (input->GetMouseButtonDown()) pressed_ = under && under->IsInteractable() ? under : nullptr;
  if (input->GetMouseButtonUp()) {
    Button* pressed = pressed_.get();
    pressed_.reset();
    if (pressed && pressed == under) pressed->Press();  // Press checks interactable again
  }
}

}  // namespace engine
