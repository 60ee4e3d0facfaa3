// The claim-a-fridge offer, shown after a collect while a fridge model is
// locked: one locked model, picked at random, to put on the shelf for the
// next level only (it does not become owned). The first offer ever is free
// and cannot be declined; every later one costs a rewarded video and can be
// declined once the decline button shows, 3 s after the opening. Claiming or
// declining leads on to the grocery shop when a toy is locked, else to the
// next level.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"
#include "engine/scene/world_state.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/core/popup_opening.h"
#include "game/flow/level_manager.h"

namespace game {

class UIClaimFridge : public engine::Component {
 public:
  // Preference: 1 once the free first offer was claimed.
  static constexpr std::string_view KEY_FIRST_CLAIM_VIP = "FIRST_CLAIM_VIP";
  // Game seconds before the decline button shows on a paid offer.
  static constexpr float kNoThanksDelay = 3.f;

  // Set in the scene: the offered model's picture, the pictures of models 1
  // to 8 (model m at m - 1), the decline button and the claim button's video
  // badge.
  engine::Ref<engine::Image> fridge;
  std::vector<std::shared_ptr<const engine::Sprite>> fridges;
  engine::Ref<engine::GameObject> _btnNoThanks;
  engine::Ref<engine::GameObject> _iconAds;
  // The promise under the title: which level the claimed model is for.
  engine::Ref<engine::Text> _txtPromise;
  // The kind of the level built after this opening.
  LevelManager::LevelType nextKind_ = LevelManager::LevelType::Nomal;
  // Owned and locked models, computed by IsCanShow.
  std::vector<int> listItemBought;
  std::vector<int> _lstItemNotUnlock;
  // The model on offer; -1 until an opening picks one.
  int id = -1;

  // The model the shelf unit shows for the next level, or -1 for none.
  static inline engine::WorldValue<int> indexFridgeUsingTemp = -1;

  static void Reflect(engine::TypeBuilder<UIClaimFridge>& t);

  // Loads the owned models (creating [0]) and the locked ones; true when some
  // model is locked.
  bool IsCanShow();
  // What the claim gives, as the level cycle stands: the level built right
  // after it shows the model only when that level is a normal one; a bonus
  // or special level keeps its own shelf and the claim is spent there.
  static std::string Promise(LevelManager::LevelType next);
  // The claim button: free the first time, else for a rewarded video.
  void Claim_OnClick();
  // The decline button.
  void NoThanks_OnClick();
  // Puts the model on offer on the next level's shelf and moves on.
  void DoClaim();

 protected:
  // Works out again what is locked and picks the model on offer; with nothing
  // locked the popup closes and the next level is built.
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task DelayShowNoThanks();
  // Closes this opening, then shows the grocery shop when a toy is locked or
  // else builds the next level (only the next level when `toGroceries` is
  // false); nothing when the opening had already ended.
  void Finish(bool toGroceries = true);

  PopupOpening opening_;
};

}  // namespace game
