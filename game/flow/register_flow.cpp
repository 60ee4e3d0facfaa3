/*
 * Enters the flow component types in the engine's global registry under the names content uses. It
 * must run before content naming them is read.
 */
#include "game/flow/register_flow.h"

#include "engine/scene/type_info.h"
#include "game/flow/auto_load_scene.h"
#include "game/flow/auto_rotate.h"
#include "game/flow/bg_container.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/hide_by_time.h"
#include "game/flow/level_manager.h"
#include "game/flow/set_background_material.h"
#include "game/flow/shelf_manager.h"
#include "game/flow/shelf_position.h"
#include "game/flow/tutorial.h"

namespace game {

void RegisterFlowTypes() {
  auto& r = engine::TypeRegistry::Global();
  // Content refers to the quoted names, so keep them when a C++ class is renamed. A new flow
  // component needs its own line here.
  r.Register<GameManager>("GameManager");
  r.Register<LevelManager>("LevelManager");
  r.Register<CameraMove>("CameraMove");
  r.Register<Tutorial>("Tutorial");
  r.Register<HideByTime>("HideByTime");
  r.Register<AutoRotate>("AutoRotate");
  r.Register<AutoLoadScene>("AutoLoadScene");
  r.Register<ShelfManager>("ShelfManager");
  r.Register<ShelfPosition>("ShelfPosition");
  r.Register<BGContainer>("BGContainer");
  r.Register<SetBackgroundMaterial>("SetBackgroundMaterial");
}

}  // namespace game
