#include "engine/scene/type_info.h"
#include "game/flow/register_flow.h"
#include "game/screens/ui_ingame.h"

namespace game {

void RegisterScreenTypes() {
  engine::TypeRegistry::Global().Register<UIIngame>("UIIngame");
}

}  // namespace game
