// Routes the primary pointer to the interface: finds the topmost graphic under
// it, turns a press and release over the same button into a click, and tells
// behaviours whether the pointer is over the interface.
//
// It is a world service stepped at the input phase, after the world's Input
// has latched the pointer (SystemOrder).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/world.h"

namespace engine {

class Button;
class Canvas;
class Graphic;

class EventSystem : public WorldSystem<EventSystem> {
 public:
  explicit EventSystem(World& world);

  // True when, at this frame's input, the pointer was over an active,
  // enabled graphic that catches the pointer.
  bool IsPointerOverGameObject() const { return overInterface_; }

  // The graphic that catches a screen point: canvases from the highest
  // sorting order down (later canvases first on a tie), and in a canvas the
  // graphic drawn last (later siblings and deeper children) first. Null when
  // none does.
  Graphic* RaycastTopmost(glm::vec2 screenPoint) const;

  // The button a press went down on and has not yet been released, or null.
  Button* pressedButton() const;

  void OnFramePhase(FramePhase phase) override;

 private:
  bool overInterface_ = false;
  Ref<Button> pressed_;
};

}  // namespace engine
