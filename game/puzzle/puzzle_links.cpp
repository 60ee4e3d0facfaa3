/*
 * Passes the puzzle's calls on to the game's managers, screens and services. The functions that
 * need an instance look it up at each call and keep no pointer, so nothing here goes stale when a
 * manager is replaced. Without it, commands are dropped and queries give a neutral answer. The
 * Connect functions hand the connection back, and the caller decides how long it is kept.
 */
#include "game/puzzle/puzzle_links.h"

#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/tutorial.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_manager.h"
#include "game/services/ads_controller.h"
#include "game/services/audio_controller.h"

namespace game::links {

// Without a level manager the level counts as an ordinary one, so callers take their non-bonus
// path.
bool IsBonusLevel() {
  const LevelManager* level = LevelManager::Instance();
  return level && level->levelType == LevelManager::LevelType::Bonus;
}

void PlayOpenSound() {
  AudioController::PlayIfLive(SoundKind::open);
}
void PlayCloseSound() {
  AudioController::PlayIfLive(SoundKind::close);
}
void PlaySortSound() {
  AudioController::PlayIfLive(SoundKind::sort);
}
void PlayBonusSound() {
  AudioController::PlayIfLive(SoundKind::bonus);
}
void PlayRefuseSound() {
  AudioController::PlayIfLive(SoundKind::refuse);
}

void Haptic() {
  if (GameManager* gm = GameManager::Instance()) gm->Haptic();
}

// An empty list also stands for a missing game manager; callers cannot tell the two apart.
std::vector<int> GetToyUsing() {
  const GameManager* gm = GameManager::Instance();
  return gm ? gm->GetToyUsing() : std::vector<int>{};
}

engine::Connection ConnectSpecialModel(PlaceableObject* item) {
  return GameManager::onSelectedSpecialModel.Connect(item, &PlaceableObject::UpdateModel);
}

void ActiveTutorial(int step) {
  if (Tutorial* t = Tutorial::Instance()) t->ActiveTutorial(step);
}
void ComplteTutorial() {
  if (Tutorial* t = Tutorial::Instance()) t->ComplteTutorial();
}

// Without a HUD the text is dropped, not kept for a later one.
void ShowWarning(const std::string& why) {
  if (UIIngame* hud = UIIngame::instance()) hud->ShowWarning(why);
}
void ShowWarning() {
  if (UIIngame* hud = UIIngame::instance()) hud->ShowWarning();
}
void ActiveRemoveBtn(bool active) {
  if (UIIngame* hud = UIIngame::instance()) hud->ActiveRemoveBtn(active);
}
void ActiveValidateBtn(bool active) {
  if (UIIngame* hud = UIIngame::instance()) hud->ActiveValidateBtn(active);
}

void OnRemove() {
  if (GameManager* gm = GameManager::Instance()) gm->OnRemove();
}
void RemovePlaceableObjectButtonCallback() {
  if (GameManager* gm = GameManager::Instance()) gm->RemovePlaceableObjectButtonCallback();
}

void ShowRewardVideo(std::function<void()> callback, std::string position) {
  AdsController::ShowRewardVideo(std::move(callback), std::move(position));
}

// The instance is tested first, so IsGame is not asked when there is no screen manager.
bool OnGameScreen() {
  return UIManager::instance() && UIManager::IsGame();
}
bool IsLevelComplete() {
  const LevelManager* lm = LevelManager::Instance();
  return lm && lm->isComplete;
}

namespace {
// None stands in for a missing manager. It equals neither state tested below, so both queries are
// then false: a false IsFillingBasket does not imply a true IsWaitingForBasket.
GameManager::GameState BasketCycle() {
  const GameManager* gm = GameManager::Instance();
  return gm ? gm->GetGameState() : GameManager::GameState::None;
}
}  // namespace

bool IsFillingBasket() {
  return BasketCycle() == GameManager::GameState::FillingBasket;
}
bool IsWaitingForBasket() {
  return BasketCycle() == GameManager::GameState::WaitingForBasket;
}

// A report made while no level manager exists is lost; the level hears nothing until the next one.
void ReportPercentComplete(float percent) {
  if (LevelManager* level = LevelManager::Instance()) level->OnPercentCompleteChange(percent);
}

namespace {
// The overload without the ignored argument.
constexpr auto kToShelf =
    static_cast<void (ObjectRaycaster::*)()>(&ObjectRaycaster::SetCurrentBasketBackOnShelf);
}  // namespace

// This event is reached through the class, not an instance, so connecting needs no live game
// manager.
engine::Connection ConnectValidateBasket(ObjectRaycaster* controller) {
  return GameManager::onValidateBasketButtonClicked.Connect(controller, kToShelf);
}
engine::Connection ConnectRemoveButton(ObjectRaycaster* controller) {
  return GameManager::onRemovePlaceableObjectButtonClicked.Connect(controller,
                                                                   &ObjectRaycaster::SwitchPlacingState);
}
engine::Connection ConnectCameraMove(ObjectRaycaster* controller) {
  return CameraMove::OnCameraMove.Connect(controller, kToShelf);
}
// Unlike the three events above, onNextLevel belongs to the level manager instance. Call this once
// that manager exists: an empty connection does not attach itself later, and a replaced manager
// needs a new call.
engine::Connection ConnectNextLevel(ObjectRaycaster* controller) {
  LevelManager* lm = LevelManager::Instance();
  return lm ? lm->onNextLevel.Connect(controller, &ObjectRaycaster::OnNextLevel) : engine::Connection{};
}

}  // namespace game::links
