/*
 * Keeps the coin label at the wallet's balance minus the coins still in flight. Expect, Arrive and
 * the balance event each change one of these two numbers and then call Draw.
 */
#include "game/screens/ui_gold.h"

#include <algorithm>
#include <string>

#include "game/flow/callback_manager.h"
#include "game/flow/game_manager.h"

namespace game {

void UIGold::Reflect(engine::TypeBuilder<UIGold>& t) {
  t.Field("txtGold", &UIGold::txtGold);
}

void UIGold::Start() {
  if (GameManager* gm = GameManager::Instance()) OnMoneyChanged(gm->Money());
  connections += CallbackManager::OnMoneyChanged.Connect(this, &UIGold::OnMoneyChanged);
}

void UIGold::OnMoneyChanged(int money) {
  balance_ = money;
  Draw();
}

void UIGold::Expect(int amount) {
  incoming_ += std::max(amount, 0);
  Draw();
}

void UIGold::Arrive(int amount) {
  // The clamp keeps incoming_ from going below 0: with 30 on the way, an Arrive of 50 takes off
  // 30.
  incoming_ -= std::clamp(amount, 0, incoming_);
  Draw();
}

void UIGold::Draw() {
  // A spend while coins are on their way may leave less than they carry.
  if (engine::Text* label = txtGold.get()) label->text = std::to_string(std::max(balance_ - incoming_, 0));
}

}  // namespace game
