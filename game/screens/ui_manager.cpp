#include "game/screens/ui_manager.h"

namespace game {

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t) {
  t.Method("SetMenu", &UIManager::SetMenu).Method("SetGame", &UIManager::SetGame);
}

void UIManager::Awake() {
  // The first manager keeps the slot; a later one neither replaces it nor
  // removes itself.
  if (!instance_) instance_ = this;
}

void UIManager::Start() {
  gameState = GameState::MENU;
}

void UIManager::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

}  // namespace game
