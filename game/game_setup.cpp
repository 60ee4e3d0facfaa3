/*
 * Gathers the engine's and each game subsystem's type registration into one call, and adds the
 * game's asset kind in another.
 */
#include "game/game_setup.h"

#include "engine/content/engine_assets.h"
#include "game/flow/register_flow.h"
#include "game/puzzle/register_puzzle.h"
#include "game/screens/register_screens.h"
#include "game/services/notification_config.h"
#include "game/services/register_services.h"
#include "game/shops/register_shops.h"

namespace game {

void RegisterGameTypes() {
  engine::RegisterEngineTypes();
  RegisterPuzzleTypes();
  RegisterFlowTypes();
  RegisterScreenTypes();
  RegisterServiceTypes();
  RegisterShopTypes();
}

// Works on the loader passed in, so unlike the types it is called for each loader.
void RegisterGameAssetKinds(engine::ContentLoader& content) {
  NotificationConfig::RegisterKind(content);
}

}  // namespace game
