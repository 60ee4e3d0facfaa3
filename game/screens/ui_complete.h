// The level-complete screen: reveals the level's stars one by one, names the
// level, moves the accuracy badge toward a free fridge model, and offers the
// plain collect (shown after 3 s) and the rewarded collect whose amount the
// swinging pointer picks. A collect closes it and opens the screen manager's
// fridge offer while a model is locked, else builds the next level.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/core/popup_opening.h"

namespace game {

class UIComplete : public engine::Component {
 public:
  // Fridge models have the ids 0 to 8; 0 is owned from the start.
  static constexpr int FRIDGE_COUNT = 9;
  static constexpr std::string_view KEY_BONUS_ITEM_WIN = "BONUS_ITEM_WIN";

  std::vector<engine::Ref<engine::Image>> stars;
  // 0: empty star, 1: earned star.
  std::vector<std::shared_ptr<const engine::Sprite>> starState;
  engine::Ref<engine::Image> accuracyBG;
  engine::Ref<engine::Image> accuracy;
  engine::Ref<engine::Text> txtAccuracy;
  engine::Ref<engine::Button> btnClaim;
  engine::Ref<engine::Button> btnClaimX3;
  engine::Ref<engine::Text> txtBonus;
  engine::Ref<engine::Text> _tmpLevel;
  // Badge sprites by fridge id.
  std::vector<std::shared_ptr<const engine::Sprite>> iconBG;
  std::vector<std::shared_ptr<const engine::Sprite>> icon;
  // What the rewarded collect pays; kept from one showing to the next.
  int currentMoney = 0;
  // Owned fridge ids, as stored.
  std::vector<int> listItemBought;

  static void Reflect(engine::TypeBuilder<UIComplete>& t);

  // The pointer entered a zone of multiplier `index`.
  void SetBonus(int index);

  // The two collects, as the buttons call them.
  void OnClaim();
  void OnClaimX3();

 protected:
  // Runs the opening: owned list, button and star sequences, badge, pulse,
  // caption.
  void OnEnable() override;
  void OnDisable() override;
  // Installs the two press handlers.
  void Start() override;

 private:
  engine::Task IE_DelayShowBtnCollect();
  engine::Task DelayShowStar();
  void LoadOwnedFridges();
  void UpdateAccuracyBadge();
  void UpdateCaption();
  // Pays `amount`, closes the screen and moves on to the fridge offer or the
  // next level; once per showing (false, with nothing done, afterwards).
  bool Collect(int amount);
  void OnRewardX3();

  PopupOpening opening_;
};

}  // namespace game
