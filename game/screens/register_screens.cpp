#include "engine/scene/type_info.h"
#include "game/flow/register_flow.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_manager.h"

namespace game {

void RegisterScreenTypes() {
  auto& registry = engine::TypeRegistry::Global();
  registry.Register<UIIngame>("UIIngame");
  registry.Register<UIManager>("UIManager");
}

}  // namespace game
