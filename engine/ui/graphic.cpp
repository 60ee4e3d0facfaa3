/*
 * Keeps each enabled graphic in its world's list and answers pointer hits by testing the screen
 * point against the object's rectangle.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/component_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::OnEnable() {
  ComponentList<Graphic>::Join(*this);
}

void Graphic::OnDisable() {
  ComponentList<Graphic>::Leave(*this);
}

RectTransform* Graphic::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
  // The cheap flags come first, since the corner test walks up the parents.
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
