// The screen manager: the global screen state that gates touch input on the
// puzzle, and the live instance through which other objects reach it.
#pragma once

#include "engine/scene/world.h"

namespace game {

class UIManager : public engine::Component {
 public:
  // Which screen the player is on; distinct from GameManager's basket cycle.
  enum class GameState : int { MENU = 0, GAME = 1, LEVELCOMPLETE = 2, GAMEOVER = 3, SETTINGS = 4, SHOP = 5 };

  // One value for the whole process; a new manager's first frame resets it.
  static inline GameState gameState = GameState::MENU;

  // The live manager (the first one to wake), or null.
  static UIManager* instance() { return instance_.get(); }

  // True while the player is on the puzzle.
  static bool IsGame() { return gameState == GameState::GAME; }

  static void Reflect(engine::TypeBuilder<UIManager>& t);

  // Setters for controls bound in the scene; each only writes the state.
  void SetMenu() { gameState = GameState::MENU; }
  void SetGame() { gameState = GameState::GAME; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<UIManager> instance_;
};

}  // namespace game
