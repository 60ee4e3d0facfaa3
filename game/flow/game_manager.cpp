/*
 * Keeps the run's state in memory and writes changed coins, tokens and switches to the save store.
 * Awake loads the switches and tokens, while the balance waits for the first Money() call. Start
 * connects the raycaster's basket events, which drive gameState, and the level manager's
 * next-level event, which resets it. Coin changes go through SetMoney, and each token change is
 * followed by SaveRemoveCount.
 */
#include "game/flow/game_manager.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/storage/save_store.h"
#include "game/core/stored_counter.h"
#include "game/core/utils.h"
#include "game/flow/callback_manager.h"
#include "game/flow/level_manager.h"
#include "game/platform/haptics.h"
#include "game/platform/platform.h"
#include "game/puzzle/object_raycaster.h"
#include "game/services/ads_controller.h"

namespace game {
namespace {

// A missing store and a key never written both give the fallback, so a first run starts with every
// switch on.
bool LoadBoolOr(engine::SaveStore* s, std::string_view key, bool fallback) {
  return s && s->Exists(key) ? s->LoadBool(key) : fallback;
}

}  // namespace

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
  t.Method("ValidateBasketButtonCallback", &GameManager::ValidateBasketButtonCallback)
      .Method("RemovePlaceableObjectButtonCallback", &GameManager::RemovePlaceableObjectButtonCallback)
      .Method("NextLevelButtonCallback", &GameManager::NextLevelButtonCallback)
      .Method("WatchAsToClaimRemoveBonus", &GameManager::WatchAsToClaimRemoveBonus)
      .Method("BuyRemoveBonus", &GameManager::BuyRemoveBonus)
      .Method("Haptic", &GameManager::Haptic);
}

void GameManager::Awake() {
  // A second manager still reads the stored values before it goes at the end of the frame.
  instance_.Claim(*this);
  engine::SaveStore* s = Platform::SaveOf(world());
  isSoundOn = LoadBoolOr(s, Utils::KEY_SOUND, true);
  isMusicOn = LoadBoolOr(s, Utils::KEY_MUSIC, true);
  isHapticOn = LoadBoolOr(s, Utils::KEY_HAPTIC, true);
  numRemoveObject = LoadCount(s, key_remove, 5);
}

void GameManager::Start() {
  InitAction();
  gameState = GameState::WaitingForBasket;
}

void GameManager::InitAction() {
  connections +=
      ObjectRaycaster::onBasketPreparedForFilling.Connect(this, &GameManager::SetFillingBasketState);
  connections += ObjectRaycaster::onBasketStartedMoving.Connect(this, &GameManager::SetBasketMovingState);
  connections += ObjectRaycaster::onBasketBackOnShelf.Connect(this, &GameManager::SetWaitingForBasketState);
  // The level manager must be awake by now: the connection is not tried again, and without it a
  // new level does not reset the phase.
  if (LevelManager* lm = LevelManager::Instance())
    connections += lm->onNextLevel.Connect(this, &GameManager::OnNextLevel);
}

void GameManager::OnDestroy() {
  instance_.Release(*this);
}

void GameManager::SetWaitingForBasketState() {
  gameState = GameState::WaitingForBasket;
}

// The phase changes before the event is passed on, so a handler that reads GetGameState() already
// sees BasketMoving.
void GameManager::SetBasketMovingState() {
  gameState = GameState::BasketMoving;
  onBasketStartedMoving.Raise();
}

void GameManager::SetFillingBasketState() {
  gameState = GameState::FillingBasket;
  onBasketFillingStateSet.Raise();
}

// A level can change in mid-cycle, so a phase left at FillingBasket or BasketMoving is put back
// here.
void GameManager::OnNextLevel() {
  gameState = GameState::WaitingForBasket;
}

int GameManager::Money() {
  // SetMoney clamps at 0, so it can never produce the -1 that means "not loaded yet".
  if (_money != -1) return _money;
  engine::SaveStore* s = Platform::SaveOf(world());
  if (s && s->Exists(Utils::KEY_MONEY)) {
    _money = LoadCount(s, Utils::KEY_MONEY, 0);
  } else {
    _money = 0;
    if (s) s->SaveInt(Utils::KEY_MONEY, 0);
  }
  return _money;
}

void GameManager::SetMoney(int value) {
  value = std::max(value, 0);
  // The cache is set before the event, so handlers that call Money() read the new balance.
  _money = value;
  CallbackManager::OnMoneyChanged.Raise(value);
  // A handler may have changed the balance again; store what it is now.
  if (engine::SaveStore* s = Platform::SaveOf(world())) s->SaveInt(Utils::KEY_MONEY, _money);
}

void GameManager::AddMoney(int amount) {
  // Spending goes through MinusMoney, which checks the balance; a negative
  // payment here would be a fault of the caller.
  if (amount < 0) engine::log::Error("AddMoney refused a negative amount ({})", amount);
  // Zero leaves silently, with no event and no write; a negative amount has been logged by now.
  if (amount <= 0) return;
  SetMoney(AddCount(Money(), amount));
}

bool GameManager::MinusMoney(int amount) {
  // Subtracting a negative amount would add coins, so it is refused too. Paying the whole balance
  // is allowed: 100 from 100 leaves 0.
  if (amount < 0 || Money() < amount) return false;
  SetMoney(Money() - amount);
  return true;
}

void GameManager::SaveRemoveCount() {
  if (engine::SaveStore* s = Platform::SaveOf(world())) s->SaveInt(key_remove, numRemoveObject);
}

void GameManager::OnRemove() {
  // With one token left, the count drops to 0, onSetRemoveState is raised, 0 is stored and
  // onActiveRemoveBonus follows. Going from 3 to 2 raises only the first event.
  numRemoveObject = AddCount(numRemoveObject, -1);
  onSetRemoveState.Raise();
  SaveRemoveCount();
  if (numRemoveObject <= 0) onActiveRemoveBonus.Raise();
}

void GameManager::OnRemoveBonusRewarded() {
  numRemoveObject = AddCount(numRemoveObject, 3);
  SaveRemoveCount();
  onWatchAdsToClaimReverseNum.Raise();
}

void GameManager::WatchAsToClaimRemoveBonus() {
  // The reward may come after this manager is gone, so the callback holds a Ref and checks it
  // instead of capturing `this`.
  engine::Ref<GameManager> self(this);
  AdsController::ShowRewardVideo(
      [self] {
        if (GameManager* gm = self.get()) gm->OnRemoveBonusRewarded();
      },
      "get_reverse_item");
}

void GameManager::BuyRemoveBonus() {
  constexpr int kPrice = 100;
  if (Money() < kPrice) return;
  // The check just above ensures that this payment succeeds, so its result is not tested. A
  // balance of 100 ends at 0 with one more token.
  MinusMoney(kPrice);
  numRemoveObject = AddCount(numRemoveObject, 1);
  SaveRemoveCount();
  onWatchAdsToClaimReverseNum.Raise();
}

void GameManager::ValidateBasketButtonCallback() {
  onValidateBasketButtonClicked.Raise();
}

void GameManager::RemovePlaceableObjectButtonCallback() {
  // The press only announces the request; the token is spent in OnRemove.
  if (numRemoveObject < 1) return;
  onRemovePlaceableObjectButtonClicked.Raise();
}

bool GameManager::Toggle(bool& flag, std::string_view key, engine::Event<bool>& changed) {
  // The new state is kept in a local, so a handler that flips the switch again does not alter what
  // this call raises and returns. The store is written before handlers run.
  const bool now = !flag;
  flag = now;
  if (engine::SaveStore* s = Platform::SaveOf(world())) s->SaveBool(key, now);
  changed.Raise(now);
  return now;
}

bool GameManager::TurnOnOffSound() {
  return Toggle(isSoundOn, Utils::KEY_SOUND, CallbackManager::OnSoundChanged);
}
bool GameManager::TurnOnOffMusic() {
  return Toggle(isMusicOn, Utils::KEY_MUSIC, CallbackManager::OnMusicChanged);
}
bool GameManager::TurnOnOffHaptic() {
  return Toggle(isHapticOn, Utils::KEY_HAPTIC, CallbackManager::OnHapticChanged);
}

std::vector<int> GameManager::GetToyUsing() const {
  engine::SaveStore* s = Platform::SaveOf(world());
  if (s && s->Exists(Utils::KEY_SHOP_TOY_CHOOSE)) return s->LoadIntList(Utils::KEY_SHOP_TOY_CHOOSE);
  return {};
}

int GameManager::GetFridgeUsing() const {
  engine::SaveStore* s = Platform::SaveOf(world());
  const int model =
      s && s->Exists(Utils::KEY_SHOP_FRIDGE_CHOOSE) ? s->LoadInt(Utils::KEY_SHOP_FRIDGE_CHOOSE) : 0;
  // A number no model has (a damaged save) reads as the first model.
  return model >= 0 && model < Utils::MAX_ITEM_TOY ? model : 0;
}

void GameManager::Haptic() {
  // The vibration switch silences every pulse, wherever it comes from.
  if (!isHapticOn) return;
  Platform* p = Platform::Of(world());
  if (p && p->haptics) p->haptics->MediumImpact();
}

}  // namespace game
