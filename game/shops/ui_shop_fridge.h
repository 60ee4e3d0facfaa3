// The fridge shop: a full-screen panel of nine shelf-unit models, exactly one
// of them in use. Buying, for coins or for a rewarded video, unlocks a random
// locked model and puts it in use; tapping an owned model puts it in use.
// Each change is announced through onSelectFridge, on which the shelf unit of
// a normal level swaps its model at once.
//
// Each opening reloads the owned models and the model in use from the save
// store, so a model granted by the level-complete badge shows as owned.
#pragma once

#include <vector>

#include "engine/scene/event.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class ShelfPewview;

class UIShopFridge : public engine::Component {
 public:
  // Set in the scene; the arrays have one entry per model, indexed by number.
  engine::Ref<engine::Button> btnWatchAds;
  engine::Ref<engine::Button> btnBuy;
  std::vector<engine::Ref<engine::Button>> btnChooseItems;
  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Text> txtAds;
  // Shown when the model is owned.
  std::vector<engine::Ref<engine::GameObject>> icons;
  // Shown when it is not.
  std::vector<engine::Ref<engine::GameObject>> locks;
  // The one selection frame, moved onto the button of the model in use.
  engine::Ref<engine::RectTransform> borders;
  engine::Ref<ShelfPewview> shelf;
  // Owned models and the model in use, loaded at each opening.
  std::vector<int> listItemBought;
  int itemChoosing = 0;

  // Raised with the number of the model just put in use.
  static inline engine::WorldEvent<int> onSelectFridge;

  static void Reflect(engine::TypeBuilder<UIShopFridge>& t);

  // Puts an owned model in use; the model already in use, a locked one or a
  // number outside 0..8 does nothing.
  void ChooseItem(int index);
  // Unlocks a random locked model and puts it in use; nothing when none is
  // locked.
  void Unlock();
  // Unlocks for MONEY_TO_BUY_SHOP coins. Refused, with nothing charged, when
  // the balance is short or nothing is locked. The model is stored before the
  // coins are taken.
  void BuyByMoney();
  // The video button's reward.
  void WatchAds();
  // Hides both unlock buttons once every model is owned.
  void CheckButtonBuy();

 protected:
  // Wires the buttons.
  void Start() override;
  // Reloads the owned models and the model in use and redraws the grid.
  void OnEnable() override;

 private:
  // Moves the frame onto the button of model `index`.
  void MoveBorder(int index);
};

}  // namespace game
