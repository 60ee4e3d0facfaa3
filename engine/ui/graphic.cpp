#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
  if (!raycastTarget || !isActiveAndEnabled()) return false;
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
