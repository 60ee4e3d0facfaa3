#include "game/screens/register_screens.h"

#include "engine/scene/type_info.h"
#include "game/screens/level_bonus_collider.h"
#include "game/screens/point_bonus.h"
#include "game/screens/ui_complete.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_lobby.h"
#include "game/screens/ui_manager.h"

namespace game {

void RegisterScreenTypes() {
  auto& registry = engine::TypeRegistry::Global();
  registry.Register<UIIngame>("UIIngame");
  registry.Register<UIManager>("UIManager");
  registry.Register<UILobby>("UILobby");
  registry.Register<UIComplete>("UIComplete");
  registry.Register<PointBonus>("PointBonus");
  registry.Register<LevelBonusCollider>("LevelBonusCollider");
}

void ResetScreenState() {
  UIManager::gameState = UIManager::GameState::MENU;
  UIManager::instance_.reset();
  UIIngame::instance_.reset();
}

}  // namespace game
