#include "game/flow/camera_move.h"

#include "engine/tween/tween.h"

namespace game {

void CameraMove::Reflect(engine::TypeBuilder<CameraMove>& t) {
  t.Field("_lenghtCamMoveWin", &CameraMove::_lenghtCamMoveWin)
      .Field("_camLevelNormal", &CameraMove::_camLevelNormal)
      .Field("_camLevelBonus", &CameraMove::_camLevelBonus);
}

void CameraMove::Awake() {
  instance_.Claim(*this);
}

void CameraMove::OnDestroy() {
  instance_.Release(*this);
}

void CameraMove::InitCam(LevelManager::LevelType levelType) {
  const engine::Ref<engine::GameObject>& pose =
      levelType == LevelManager::LevelType::Bonus ? _camLevelBonus : _camLevelNormal;
  engine::Transform& cam = transform();
  // A level rebuilt during the win move (a retry) ends the move where it is:
  // its completion would open the level-complete screen over the new level.
  engine::tween::Kill(cam);
  if (engine::GameObject* p = pose.get()) {
    cam.setPosition(p->transform().position());
    cam.setRotation(p->transform().rotation());
  }
  targetCamWin = cam.position() - cam.forward() * _lenghtCamMoveWin;
}

void CameraMove::MoveToTarget(std::function<void()> callback) {
  OnCameraMove.Raise();
  engine::tween::Move(transform(), targetCamWin, 2.5f).SetDelay(0.5f).OnComplete([cb = std::move(callback)] {
    if (cb) cb();
  });
}

}  // namespace game
