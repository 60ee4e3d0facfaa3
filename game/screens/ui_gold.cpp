/*
 * Writes the wallet's balance into a label at the start and after each money event.
 */
#include "game/screens/ui_gold.h"

#include <string>

#include "game/flow/callback_manager.h"
#include "game/flow/game_manager.h"

namespace game {

void UIGold::Reflect(engine::TypeBuilder<UIGold>& t) {
  t.Field("txtGold", &UIGold::txtGold);
}

void UIGold::Start() {
  // The event reports changes only, so the present balance is drawn directly first.
  if (GameManager* gm = GameManager::Instance()) OnMoneyChanged(gm->Money());
  connections += CallbackManager::OnMoneyChanged.Connect(this, &UIGold::OnMoneyChanged);
}

void UIGold::OnMoneyChanged(int money) {
  if (engine::Text* label = txtGold.get()) label->text = std::to_string(money);
}

}  // namespace game
