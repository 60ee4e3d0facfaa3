// The lobby shown between levels: names the level about to be played and
// offers the settings, shop, furniture and start buttons. What the start
// control does beyond its sound is bound in the scene (UIManager.StartGame).
//
// At launch it has the time away turned into the welcome moment
// (WelcomeTracker) and opens the welcome-back popup when that moment is more
// than a minute ahead. Each time it comes back after a finished level (not
// after a restart), it offers the rating prompt when that is due
// (UIRate::IsDue).
#pragma once

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class LevelManager;

class UILobby : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> _setting;
  // The shop and furniture screens; when the scene leaves them empty, the
  // buttons open the screen manager's toy and fridge shops.
  engine::Ref<engine::GameObject> _shop;
  engine::Ref<engine::GameObject> _furniture;
  engine::Ref<engine::GameObject> _welcome;
  engine::Ref<engine::Button> _btnSetting;
  engine::Ref<engine::Button> _btnShop;
  engine::Ref<engine::Button> _btnFurniture;
  engine::Ref<engine::Button> _btnStartGame;
  engine::Ref<engine::Text> _txtLevel;
  // The rating prompt.
  engine::Ref<engine::GameObject> _rate;

  static void Reflect(engine::TypeBuilder<UILobby>& t);

  // "Level N" for the normal level about to be played (N from 1), "Level
  // Bonus" or "Level Special" for the other kinds.
  void UpdateLevel();

  // The screens the shop and furniture buttons open (null when none exists).
  engine::GameObject* ShopScreen() const;
  engine::GameObject* FurnitureScreen() const;

 protected:
  // Installs the press handlers, draws the caption, follows every new level
  // of the live level manager, then opens the welcome-back popup when it is
  // due.
  void Start() override;

 private:
  // Grants the reward for the time away, then opens the welcome-back popup
  // when the stored moment is due.
  void CheckWelcome();
  // After a finished level, opens the rating prompt when it is due.
  void CheckRate();
  void Listen(const engine::Ref<engine::Button>& button, engine::GameObject* (UILobby::*screen)() const);

  engine::GameObject* SettingScreen() const { return _setting.get(); }
  engine::GameObject* NoScreen() const { return nullptr; }

  // The levels finished when the lobby last showed.
  int levelsFinished_ = 0;
};

}  // namespace game
