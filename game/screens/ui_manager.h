// The screen manager: the global screen state that gates touch input on the
// puzzle, the win sequence (camera move, then the level-complete screen), the
// lobby and loading overlay for every new level, and the two offer popups
// that the end-of-level flow opens.
#pragma once

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"

namespace game {

class LevelManager;
class UIClaimFridge;
class UIGloceryShop;

class UIManager : public engine::Component {
 public:
  // Which screen the player is on; distinct from GameManager's basket cycle.
  enum class GameState : int { MENU = 0, GAME = 1, LEVELCOMPLETE = 2, GAMEOVER = 3, SETTINGS = 4, SHOP = 5 };

  // The fraction from which a level counts as complete (compared in double
  // precision, so 0.99999994f passes and 0.99999988f does not).
  static constexpr double kCompleteThreshold = 0.9999999;
  // How long the loading overlay covers a level rebuild.
  static constexpr float kLoadingSeconds = 0.3f;

  // Screen objects, set in the scene.
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::GameObject> lobby;
  engine::Ref<engine::GameObject> ingame;
  engine::Ref<engine::GameObject> complete;
  // Offer popups, set in the scene once their screens exist.
  engine::Ref<game::UIGloceryShop> _uIGloceryShop;
  engine::Ref<game::UIClaimFridge> _uiClaimFridge;
  // The toy and fridge shop screens that the lobby's shop and furniture
  // buttons open, set in the scene once they exist.
  engine::Ref<engine::GameObject> shopToy;
  engine::Ref<engine::GameObject> shopFridge;

  // One value for the whole process; a new manager's first frame resets it.
  static inline engine::WorldValue<GameState> gameState = GameState::MENU;

  // The live manager (the first one to wake), or null.
  static UIManager* instance() { return instance_.get(); }

  static bool IsGame() { return gameState == GameState::GAME; }
  static bool IsLevelComplete() { return gameState == GameState::LEVELCOMPLETE; }
  static bool IsGameover() { return gameState == GameState::GAMEOVER; }

  static void Reflect(engine::TypeBuilder<UIManager>& t);

  // Setters for controls bound in the scene; each only writes the state.
  void SetMenu() { gameState = GameState::MENU; }
  void SetGame() { gameState = GameState::GAME; }
  void SetLevelComplete(int /*starsCount*/) { gameState = GameState::LEVELCOMPLETE; }
  void SetGameover() { gameState = GameState::GAMEOVER; }
  void SetSettings() { gameState = GameState::SETTINGS; }
  void NextLevelButtonCallback() { gameState = GameState::MENU; }
  void RetryButtonCallback() { gameState = GameState::MENU; }

  // The lobby's start control: the puzzle takes touches and the HUD replaces
  // the lobby.
  void StartGame();

  // Completion handler: from the threshold on, runs the camera's win move and
  // then plays the win sound, hides the HUD and opens the level-complete
  // screen. Below it (or NaN) nothing happens, and so it does once the move
  // has started for this level.
  void OnLevelComplete(float percent);
  // Ends the level as a full completion would, whatever the percent: the
  // level counts as complete (the puzzle takes no more touches) and the win
  // move starts.
  void NextLevel_OnClick();
  // New level: lobby on, HUD and level-complete screen off, the loading
  // overlay for kLoadingSeconds, and the state back to MENU.
  void ActiveLoading();

  // The popups, as set in the scene (null when absent).
  game::UIGloceryShop* UIGloceryShop() const { return _uIGloceryShop.get(); }
  game::UIClaimFridge* UIClaimFridge() const { return _uiClaimFridge.get(); }
  // The shop screens (null when absent).
  engine::GameObject* ShopToy() const { return shopToy.get(); }
  engine::GameObject* ShopFridge() const { return shopFridge.get(); }

 protected:
  void Awake() override;
  // Follows the live level manager's new-level and completion events, then
  // shows the menu state.
  void Start() override;
  void OnDestroy() override;

 private:
  // The end of the win move.
  void ShowComplete();
  engine::Task IEActiveLoading();

  static inline engine::InstanceSlot<UIManager, engine::SecondInstance::KeepFirst> instance_;
  // The win move of the level in play has started; a new level clears it.
  bool winStarted_ = false;
};

}  // namespace game
