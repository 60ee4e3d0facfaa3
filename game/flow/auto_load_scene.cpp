/*
 * Reflect registers the method under the name that Start hands to Invoke, so both strings must
 * match.
 */
#include "game/flow/auto_load_scene.h"

namespace game {

void AutoLoadScene::Reflect(engine::TypeBuilder<AutoLoadScene>& t) {
  t.Method("LoadGamePlay", &AutoLoadScene::LoadGamePlay);
}

void AutoLoadScene::Start() {
  Invoke("LoadGamePlay", kDelaySeconds);
}

void AutoLoadScene::LoadGamePlay() {
  world().LoadScene(kGameSceneIndex);
}

}  // namespace game
