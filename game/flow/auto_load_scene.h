// The start-up scene's hand-over: loads the game scene (build index 1) one
// second after the start-up scene begins.
#pragma once

#include "engine/scene/world.h"

namespace game {

class AutoLoadScene : public engine::Component {
 public:
  static constexpr int kGameSceneIndex = 1;
  static constexpr float kDelaySeconds = 1.f;

  static void Reflect(engine::TypeBuilder<AutoLoadScene>& t);

  // Replaces the current scene with the game scene.
  void LoadGamePlay();

 protected:
  void Start() override;
};

}  // namespace game
