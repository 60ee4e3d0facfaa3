#include "game/screens/ui_lobby.h"

#include <string>

#include "game/core/stored_counter.h"
#include "game/flow/level_manager.h"
#include "game/services/audio_controller.h"

namespace game {

namespace {
void PlayButtonSound() {
  if (AudioController* audio = AudioController::Instance()) audio->PlaySound(SoundKind::button);
}
}  // namespace

void UILobby::Reflect(engine::TypeBuilder<UILobby>& t) {
  t.Field("_setting", &UILobby::_setting)
      .Field("_shop", &UILobby::_shop)
      .Field("_furniture", &UILobby::_furniture)
      .Field("_welcome", &UILobby::_welcome)
      .Field("_btnSetting", &UILobby::_btnSetting)
      .Field("_btnShop", &UILobby::_btnShop)
      .Field("_btnFurniture", &UILobby::_btnFurniture)
      .Field("_btnStartGame", &UILobby::_btnStartGame)
      .Field("_txtLevel", &UILobby::_txtLevel)
      .Method("UpdateLevel", &UILobby::UpdateLevel);
}

void UILobby::Start() {
  Listen(_btnSetting, _setting);
  Listen(_btnShop, _shop);
  Listen(_btnFurniture, _furniture);
  // The start control's game action is a scene binding; here only its sound.
  Listen(_btnStartGame, {});
  UpdateLevel();
  if (LevelManager* lm = LevelManager::Instance())
    connections += lm->onNextLevel.Connect(this, &UILobby::UpdateLevel);
}

void UILobby::Listen(const engine::Ref<engine::Button>& button,
                     const engine::Ref<engine::GameObject>& opens) {
  engine::Button* b = button.get();
  if (!b) return;
  // Weak on both sides: the button and the screen it opens may go first.
  b->onClick.AddListener([opens] {
    if (engine::GameObject* o = opens.get()) o->SetActive(true);
    PlayButtonSound();
  });
}

void UILobby::UpdateLevel() {
  engine::Text* label = _txtLevel.get();
  const LevelManager* lm = LevelManager::Instance();
  if (!label || !lm) return;
  switch (lm->levelType) {
    case LevelManager::LevelType::Nomal:
      label->text = "Level " + std::to_string(AddCount(lm->level, 1));
      break;
    case LevelManager::LevelType::Bonus:
      label->text = "Level Bonus";
      break;
    default:
      label->text = "Level Special";
      break;
  }
}

}  // namespace game
