/*
 * Switches the referenced image view on and off together with this component's own enabling, and
 * skips a view that is not set.
 */
#include "game/screens/ui_preview.h"

namespace game {

void UIPreview::Reflect(engine::TypeBuilder<UIPreview>& t) {
  t.Field("_imageView", &UIPreview::_imageView);
}

void UIPreview::OnEnable() {
  if (engine::GameObject* view = _imageView.get()) view->SetActive(true);
}

void UIPreview::OnDisable() {
  if (engine::GameObject* view = _imageView.get()) view->SetActive(false);
}

}  // namespace game
