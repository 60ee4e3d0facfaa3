// The coin counter: a label that shows the wallet's balance from its first
// frame on and follows every change, also while hidden.
#pragma once

#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace game {

class UIGold : public engine::Component {
 public:
  engine::Ref<engine::Text> txtGold;

  static void Reflect(engine::TypeBuilder<UIGold>& t);

  // Shows `money` as a decimal integer.
  void OnMoneyChanged(int money);

 protected:
  // Shows the balance (its first read may load it from the store), then
  // follows the wallet until destroyed.
  void Start() override;
};

}  // namespace game
