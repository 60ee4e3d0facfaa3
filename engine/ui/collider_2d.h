// Base of 2D colliders, whose contacts the world's Physics2D reports through
// Component::OnTriggerEnter2D.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Collider2D : public Component {
 public:
  // Contacts are reported for pairs in which at least one collider is a trigger.
  bool isTrigger = false;
  // Moves the shape from the object's pivot, in the object's own units.
  glm::vec2 offset{0.f};

  // The shape in contact space: screen pixels for a widget (an object with a
  // RectTransform), the world's x and y for other objects. Only colliders of
  // the same kind of object meet meaningfully.
  virtual Quad WorldShape() const = 0;

  // 2D colliders keep a per-world list of the enabled ones, which the contact
  // pass walks (subclasses call these).
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
