/*
 * Shortens its own rect by a set amount while a watched object is inactive or unset, and restores
 * the full height when it is active.
 */
#include "game/screens/collapse_when_hidden.h"

#include "engine/ui/rect_transform.h"

namespace game {

void CollapseWhenHidden::Reflect(engine::TypeBuilder<CollapseWhenHidden>& t) {
  t.Field("watched", &CollapseWhenHidden::watched).Field("shrinkBy", &CollapseWhenHidden::shrinkBy);
}

void CollapseWhenHidden::Update() {
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  // Read only once, before any shrinking, so the reduction never adds up.
  if (fullHeight_ < 0.f) fullHeight_ = rect->sizeDelta.y;
  const bool shown = watched && watched->activeSelf();
  rect->sizeDelta.y = shown ? fullHeight_ : fullHeight_ - shrinkBy;
}

}  // namespace game
