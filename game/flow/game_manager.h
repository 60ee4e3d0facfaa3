// The run-wide game state: the phase of the basket cycle, the coin wallet, the
// remove tokens, the sound / music / haptic switches and the shops' chosen
// decorations. Coins and tokens change only here, and every change is raised
// as a class-level event.
#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/event.h"
#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"

namespace game {

class GameManager : public engine::Component {
 public:
  enum class GameState : int { None = 0, WaitingForBasket = 1, FillingBasket = 2, BasketMoving = 3 };

  static constexpr std::string_view key_remove = "keyRemove";

  GameState gameState = GameState::None;
  int numRemoveObject = 0;
  // Cached balance; -1 until the first read loads it.
  int _money = -1;
  bool isSoundOn = true;
  bool isMusicOn = true;
  bool isHapticOn = true;

  // The live game manager (the first one to wake), or null.
  static GameManager* Instance() { return instance_.get(); }

  static inline engine::WorldEvent<> onSelectedSpecialModel;
  static inline engine::WorldEvent<> onValidateBasketButtonClicked;
  static inline engine::WorldEvent<> onRemovePlaceableObjectButtonClicked;
  static inline engine::WorldEvent<> onActiveRemoveBonus;
  static inline engine::WorldEvent<> onSetRemoveState;
  static inline engine::WorldEvent<> onWatchAdsToClaimReverseNum;
  static inline engine::WorldEvent<> onBasketFillingStateSet;
  static inline engine::WorldEvent<> onBasketStartedMoving;

  static void Reflect(engine::TypeBuilder<GameManager>& t);

  // --- play phase ---
  GameState GetGameState() const { return gameState; }
  void SetWaitingForBasketState();
  void SetBasketMovingState();
  void SetFillingBasketState();
  void OnNextLevel();
  void InitAction();

  // --- wallet ---
  // The balance, loaded from the store on first use ("money" = 0 is written
  // when the store has none).
  int Money();
  // Sets the balance, raises OnMoneyChanged, then stores it.
  void SetMoney(int value);
  // Pays `amount` coins; nothing for 0 or less. The balance stops at the
  // largest int instead of wrapping round.
  void AddMoney(int amount);
  // False, with nothing changed, when the balance is below `amount`.
  bool MinusMoney(int amount);

  // --- remove tokens ---
  int NumRemoveObject() const { return numRemoveObject; }
  void OnRemove();
  void WatchAsToClaimRemoveBonus();
  void BuyRemoveBonus();

  // --- button entry points (bound in the scene) ---
  void ValidateBasketButtonCallback();
  void RemovePlaceableObjectButtonCallback();
  void NextLevelButtonCallback() {}

  // --- settings switches; each toggle returns the new state ---
  bool TurnOnOffSound();
  bool TurnOnOffMusic();
  bool TurnOnOffHaptic();
  bool IsSoundOn() const { return isSoundOn; }
  bool IsMusicOn() const { return isMusicOn; }
  bool IsHapticOn() const { return isHapticOn; }

  // --- the shops' choices, read from the store on every call ---
  std::vector<int> GetToyUsing() const;
  int GetFridgeUsing() const;

  // One medium haptic pulse through the platform, when it has haptics.
  void Haptic();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SaveRemoveCount();
  void OnRemoveBonusRewarded();
  bool Toggle(bool& flag, std::string_view key, engine::Event<bool>& changed);

  static inline engine::InstanceSlot<GameManager, engine::SecondInstance::DestroyNew> instance_;
};

}  // namespace game

template <>
struct engine::EnumNames<game::GameManager::GameState> {
  static std::vector<std::string> Get() {
    return {"None", "WaitingForBasket", "FillingBasket", "BasketMoving"};
  }
};
