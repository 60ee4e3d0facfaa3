// The coin counter: a label that shows the wallet's balance from its first
// frame on and follows every change, also while hidden. Coins that fly to it
// (CoinFlight) are counted only as they land: until then the label shows the
// balance without them.
#pragma once

#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace game {

class UIGold : public engine::Component {
 public:
  engine::Ref<engine::Text> txtGold;

  static void Reflect(engine::TypeBuilder<UIGold>& t);

  // Shows `money`, less the coins still flying here, as a decimal integer.
  void OnMoneyChanged(int money);
  // Coins worth `amount` set off towards the counter: not counted yet.
  void Expect(int amount);
  // Coins worth `amount` landed (or will never land): counted now.
  void Arrive(int amount);
  int incoming() const { return incoming_; }

 protected:
  // Shows the balance (its first read may load it from the store), then
  // follows the wallet until destroyed.
  void Start() override;

 private:
  void Draw();

  int balance_ = 0;
  int incoming_ = 0;
};

}  // namespace game
