/*
 * Fills the process-wide type registry with the screen components, pairing each class with a
 * string name. The name is an explicit argument and is not taken from the class, so renaming a
 * class leaves its registered name as it was. One call covers the whole group, and nothing here
 * reads the registry back.
 */
#include "game/screens/register_screens.h"

#include "engine/scene/type_info.h"
#include "game/screens/badge_reveal.h"
#include "game/screens/burst_fx.h"
#include "game/screens/coin_flight.h"
#include "game/screens/collapse_when_hidden.h"
#include "game/screens/level_bonus_collider.h"
#include "game/screens/level_captions.h"
#include "game/screens/point_bonus.h"
#include "game/screens/ui_complete.h"
#include "game/screens/ui_gold.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_lobby.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_preview.h"
#include "game/screens/ui_rate.h"
#include "game/screens/ui_setting.h"
#include "game/screens/ui_welcome.h"
#include "game/screens/welcome_tracker.h"

namespace game {

void RegisterScreenTypes() {
  auto& registry = engine::TypeRegistry::Global();
  // Content files find a screen type under this string, so a changed string would leave existing
  // content without its class.
  registry.Register<UIIngame>("UIIngame");
  registry.Register<UIManager>("UIManager");
  registry.Register<UILobby>("UILobby");
  registry.Register<UIComplete>("UIComplete");
  registry.Register<PointBonus>("PointBonus");
  registry.Register<LevelBonusCollider>("LevelBonusCollider");
  registry.Register<UIWelcome>("UIWelcome");
  registry.Register<UIRate>("UIRate");
  registry.Register<WelcomeTracker>("WelcomeTracker");
  registry.Register<UISetting>("UISetting");
  registry.Register<UIGold>("UIGold");
  registry.Register<UIPreview>("UIPreview");
  registry.Register<BurstFx>("BurstFx");
  registry.Register<CoinFlight>("CoinFlight");
  registry.Register<BadgeReveal>("BadgeReveal");
  registry.Register<CollapseWhenHidden>("CollapseWhenHidden");
  registry.Register<LevelCaptions>("LevelCaptions");
}

}  // namespace game
