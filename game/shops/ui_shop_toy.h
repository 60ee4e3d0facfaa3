// The toy shop: a full-screen panel of nine toys. Buying, for coins or for a
// rewarded video, unlocks a random locked toy and chooses it at once; an owned
// toy is chosen or un-chosen by a tap, any number at a time. Every change of
// the chosen set raises GameManager::onSelectedSpecialModel, on which the
// items of the level switch between their normal and special models.
//
// Each opening reloads the owned and chosen toys from the save store, so
// what the grocery shop unlocked shows on the next opening.
#pragma once

#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class ToyPewView;

class UIShopToy : public engine::Component {
 public:
  // Set in the scene; the arrays have one entry per toy, indexed by number.
  engine::Ref<engine::Button> btnWatchAds;
  engine::Ref<engine::Button> btnBuy;
  std::vector<engine::Ref<engine::Button>> btnChooseItems;
  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Text> txtAds;
  // Shown when the toy is owned.
  std::vector<engine::Ref<engine::GameObject>> icons;
  // Shown when it is not.
  std::vector<engine::Ref<engine::GameObject>> locks;
  // Shown when it is chosen.
  std::vector<engine::Ref<engine::GameObject>> borders;
  engine::Ref<ToyPewView> toy;
  // Owned and chosen toys, loaded at each opening.
  std::vector<int> listItemBought;
  std::vector<int> listItemChoosing;

  static void Reflect(engine::TypeBuilder<UIShopToy>& t);

  // Toggles the choice of an owned toy; a locked toy or a number outside 0..8
  // does nothing.
  void ChooseItem(int index);
  // Unlocks a random locked toy and chooses it; nothing when none is locked.
  void UnlockToy();
  // Unlocks for MONEY_TO_BUY_SHOP coins. Refused, with nothing charged, when
  // the balance is short or nothing is locked. The toy is stored before the
  // coins are taken.
  void BuyByMoney();
  // The video button's reward.
  void WatchAds();
  // Hides both unlock buttons once every toy is owned.
  void CheckButtonBuy();

 protected:
  // Wires the buttons.
  void Start() override;
  // Reloads both lists and redraws the grid. The very first opening chooses
  // toy 0 (and says so, like any change of the chosen toys).
  void OnEnable() override;
};

}  // namespace game
