#include "game/flow/camera_move.h"

#include "engine/render/camera.h"
#include "engine/tween/tween.h"

namespace game {

namespace {
constexpr float kFitMargin = 0.015f;  // of the screen's width, on each side
constexpr float kFitStep = 0.2f;      // world units
constexpr int kFitSteps = 60;
}  // namespace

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

void CameraMove::FitWidth(const engine::Bounds& shelf) {
  const auto* camera = gameObject().GetComponent<engine::Camera>();
  if (!camera) return;
  engine::Transform& cam = transform();
  const float width = static_cast<float>(world().screenSize().x);
  const auto fits = [&] {
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 p(i & 1 ? shelf.max.x : shelf.min.x, i & 2 ? shelf.max.y : shelf.min.y,
                        i & 4 ? shelf.max.z : shelf.min.z);
      const float x = camera->WorldToScreenPoint(p).x;
      if (x < width * kFitMargin || x > width * (1.f - kFitMargin)) return false;
    }
    return true;
  };
  // Small steps, a bounded number: a shelf far wider than any level stops
  // the camera at a distance that still shows the baskets.
  for (int step = 0; step < kFitSteps && !fits(); ++step)
    cam.setPosition(cam.position() - cam.forward() * kFitStep);
  targetCamWin = cam.position() - cam.forward() * _lenghtCamMoveWin;
}

void CameraMove::MoveToTarget(std::function<void()> callback) {
  OnCameraMove.Raise();
  engine::tween::Move(transform(), targetCamWin, 2.5f).SetDelay(0.5f).OnComplete([cb = std::move(callback)] {
    if (cb) cb();
  });
}

}  // namespace game
