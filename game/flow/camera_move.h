// The camera rig: places the camera for each level and pulls it back when a
// level is won.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/event.h"
#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"
#include "game/flow/level_manager.h"

namespace game {

class CameraMove : public engine::Component {
 public:
  float _lenghtCamMoveWin = 5.f;
  // Poses for normal and special levels, and for bonus levels.
  engine::Ref<engine::GameObject> _camLevelNormal;
  engine::Ref<engine::GameObject> _camLevelBonus;
  glm::vec3 targetCamWin{0.f};

  // Raised when the win move starts.
  static inline engine::WorldEvent<> OnCameraMove;

  static CameraMove* Instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<CameraMove>& t);

  // Puts the camera at the pose for `levelType` at once and aims the win move
  // straight behind it.
  void InitCam(LevelManager::LevelType levelType);
  // From the pose InitCam set, backs the camera away along its view until
  // the world box `shelf` fits the screen's width, with a small margin, so
  // that a wide level's shelf is not cut off at the edges; a shelf that fits
  // leaves the pose as it is. The win move then starts from there.
  void FitWidth(const engine::Bounds& shelf);
  // Raises OnCameraMove, then after 0.5 s moves to targetCamWin over 2.5 s;
  // `callback` (may be empty) runs when the move ends.
  void MoveToTarget(std::function<void()> callback);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::InstanceSlot<CameraMove, engine::SecondInstance::DestroyNew> instance_;
};

}  // namespace game
