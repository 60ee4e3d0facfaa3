// The coin counter: a label that shows the wallet's balance, from its first
// frame on, and follows every change, also while hidden.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace game {

class UIGold : public engine::Component {
 public:
  engine::Ref<engine::Text> txtGold;

  static void Reflect(engine::TypeBuilder<UIGold>& t);

  // Shows `money`.
  void OnMoneyChanged(int money);

 protected:
  void Start() override;
};

}  // namespace game
