#include "game/screens/ui_lobby.h"

#include <string>

#include "game/core/stored_counter.h"
#include "game/flow/level_manager.h"
#include "game/platform/platform.h"
#include "game/screens/button_sound.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_rate.h"
#include "game/screens/welcome_tracker.h"

namespace game {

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
      .Field("_rate", &UILobby::_rate)
      .Method("UpdateLevel", &UILobby::UpdateLevel);
}

void UILobby::Start() {
  Listen(_btnSetting, &UILobby::SettingScreen);
  Listen(_btnShop, &UILobby::ShopScreen);
  Listen(_btnFurniture, &UILobby::FurnitureScreen);
  // The start control's game action is a scene binding; here only its sound.
  Listen(_btnStartGame, &UILobby::NoScreen);
  // A button with no screen behind it would do nothing: it is not shown.
  if (engine::Button* b = _btnShop.get()) b->gameObject().SetActive(ShopScreen() != nullptr);
  if (engine::Button* b = _btnFurniture.get()) b->gameObject().SetActive(FurnitureScreen() != nullptr);
  UpdateLevel();
  if (LevelManager* lm = LevelManager::Instance()) {
    levelsFinished_ = lm->GetTotalCurrentLevel();
    connections += lm->onNextLevel.Connect(this, &UILobby::UpdateLevel);
    connections += lm->onNextLevel.Connect(this, &UILobby::CheckRate);
  }
  CheckWelcome();
}

engine::GameObject* UILobby::ShopScreen() const {
  if (engine::GameObject* o = _shop.get()) return o;
  const UIManager* ui = UIManager::instance();
  return ui ? ui->ShopToy() : nullptr;
}

engine::GameObject* UILobby::FurnitureScreen() const {
  if (engine::GameObject* o = _furniture.get()) return o;
  const UIManager* ui = UIManager::instance();
  return ui ? ui->ShopFridge() : nullptr;
}

void UILobby::Listen(const engine::Ref<engine::Button>& button,
                     engine::GameObject* (UILobby::*screen)() const) {
  engine::Button* b = button.get();
  if (!b) return;
  // Weak: the button may outlive the lobby. The screen is looked up at each
  // press, so one that comes later is found.
  connections += b->onClick.Connect([self = engine::Ref<UILobby>(this), screen] {
    if (const UILobby* lobby = self.get())
      if (engine::GameObject* o = (lobby->*screen)()) o->SetActive(true);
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

void UILobby::CheckWelcome() {
  const Platform* p = Platform::Of(world());
  if (!p) return;
  // In the same frame as the popup's own reading, so that both see the
  // reward as granted.
  WelcomeTracker::GrantForTimeAway(*p);
  engine::GameObject* popup = _welcome.get();
  if (!popup) return;
  const auto minutes = WelcomeTracker::MinutesToWelcome(*p);
  if (minutes && *minutes > 1.0) popup->SetActive(true);
}

void UILobby::CheckRate() {
  engine::SaveStore* save = Platform::SaveOf(world());
  const LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  // Only a finished level counts: a restart rebuilds the same one.
  const int finished = lm->GetTotalCurrentLevel();
  const bool advanced = finished > levelsFinished_;
  levelsFinished_ = finished;
  engine::GameObject* prompt = _rate.get();
  if (!advanced || !save || !prompt) return;
  if (UIRate::IsDue(*save, finished)) prompt->SetActive(true);
}

}  // namespace game
