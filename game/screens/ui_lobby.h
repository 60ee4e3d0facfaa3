// The lobby shown between levels: names the level about to be played and
// offers the settings, shop, furniture and start buttons. What the start
// control does beyond its sound is bound in the scene (UIManager.StartGame).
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
  engine::Ref<engine::GameObject> _shop;
  engine::Ref<engine::GameObject> _furniture;
  engine::Ref<engine::GameObject> _welcome;
  engine::Ref<engine::Button> _btnSetting;
  engine::Ref<engine::Button> _btnShop;
  engine::Ref<engine::Button> _btnFurniture;
  engine::Ref<engine::Button> _btnStartGame;
  engine::Ref<engine::Text> _txtLevel;

  static void Reflect(engine::TypeBuilder<UILobby>& t);

  // "Level N" for the normal level about to be played (N from 1), "Level
  // Bonus" or "Level Special" for the other kinds.
  void UpdateLevel();

 protected:
  // Installs the press handlers, draws the caption and follows every new
  // level of the live level manager.
  void Start() override;

 private:
  void Listen(const engine::Ref<engine::Button>& button, const engine::Ref<engine::GameObject>& opens);
};

}  // namespace game
