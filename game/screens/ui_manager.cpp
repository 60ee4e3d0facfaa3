#include "game/screens/ui_manager.h"

#include <cmath>

#include "game/flow/camera_move.h"
#include "game/flow/level_manager.h"
#include "game/services/audio_controller.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_shop.h"

namespace game {

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t) {
  t.Field("loading", &UIManager::loading)
      .Field("lobby", &UIManager::lobby)
      .Field("ingame", &UIManager::ingame)
      .Field("complete", &UIManager::complete)
      .Field("_uIGloceryShop", &UIManager::_uIGloceryShop)
      .Field("_uiClaimFridge", &UIManager::_uiClaimFridge)
      .Field("shopToy", &UIManager::shopToy)
      .Field("shopFridge", &UIManager::shopFridge)
      .Method("SetMenu", &UIManager::SetMenu)
      .Method("SetGame", &UIManager::SetGame)
      .Method("SetGameover", &UIManager::SetGameover)
      .Method("SetSettings", &UIManager::SetSettings)
      .Method("NextLevelButtonCallback", &UIManager::NextLevelButtonCallback)
      .Method("RetryButtonCallback", &UIManager::RetryButtonCallback)
      .Method("StartGame", &UIManager::StartGame)
      .Method("NextLevel_OnClick", &UIManager::NextLevel_OnClick)
      .Method("ActiveLoading", &UIManager::ActiveLoading);
}

void UIManager::Awake() {
  instance_.Claim(*this);
}

void UIManager::Start() {
  if (LevelManager* lm = LevelManager::Instance()) {
    connections += lm->onNextLevel.Connect(this, &UIManager::ActiveLoading);
    connections += lm->onPercentCompleteChange.Connect(this, &UIManager::OnLevelComplete);
  }
  gameState = GameState::MENU;
}

void UIManager::OnDestroy() {
  instance_.Release(*this);
}

void UIManager::StartGame() {
  SetGame();
  SetActive(lobby, false);
  SetActive(ingame, true);
}

void UIManager::OnLevelComplete(float percent) {
  // Widened first: the last float below 1 still counts as complete. A NaN
  // fails the comparison and is ignored with the rest.
  if (!(static_cast<double>(percent) >= kCompleteThreshold)) return;
  // One win move per level: the next-level button during the move, or the
  // level filled up after it, must not open a second screen.
  if (winStarted_) return;
  winStarted_ = true;
  auto done = [self = engine::Ref<UIManager>(this)] {
    if (UIManager* m = self.get()) m->ShowComplete();
  };
  if (CameraMove* cam = CameraMove::Instance()) {
    cam->MoveToTarget(std::move(done));
  } else {
    // A scene without the camera rig still reaches the level-complete screen.
    done();
  }
}

void UIManager::ShowComplete() {
  AudioController::PlayIfLive(SoundKind::win);
  SetActive(ingame, false);
  SetActive(complete, true);
}

void UIManager::NextLevel_OnClick() {
  // Ends the level as a full completion does, touches on the puzzle included.
  if (LevelManager* lm = LevelManager::Instance()) lm->isComplete = true;
  OnLevelComplete(1.f);
}

void UIManager::ActiveLoading() {
  winStarted_ = false;
  SetActive(lobby, true);
  SetActive(ingame, false);
  SetActive(complete, false);
  // The puzzle and the tray row must ignore touches behind the lobby.
  SetMenu();
  StartCoroutine(IEActiveLoading());
}

engine::Task UIManager::IEActiveLoading() {
  SetActive(loading, true);
  co_await engine::WaitForSeconds(kLoadingSeconds);
  SetActive(loading, false);
}

}  // namespace game
