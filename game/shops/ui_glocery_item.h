// One entry of the grocery shop: a toy's picture and one way to get it, fixed
// when the shop opens: the coin button with at least MONEY_TO_BUY_GLOCERY
// coins, else the video button.
#pragma once

#include <memory>

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game {

class UIGloceryItem : public engine::Component {
 public:
  static constexpr int MONEY_TO_BUY_GLOCERY = 500;

  // Set in the scene.
  engine::Ref<engine::Image> _avatar;
  engine::Ref<engine::GameObject> _btnClaim;
  engine::Ref<engine::GameObject> _btnBuy;
  // The toy on offer.
  int _id = 0;

  static void Reflect(engine::TypeBuilder<UIGloceryItem>& t);

  // Offers toy `id` with its picture, by coins or by video as the balance
  // allows now.
  void Init(int id, std::shared_ptr<const engine::Sprite> icon);
  // The coin button: buys with enough coins; always the button sound.
  void Buy_OnClick();
  // The video button: the toy for a rewarded video of this opening.
  void Claim_OnClick();
  // Hands the toy to the shop.
  void GetItem();
};

}  // namespace game
