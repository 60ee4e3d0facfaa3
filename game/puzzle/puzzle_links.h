// The puzzle's calls into the game flow, the screens and the services, each a
// no-op when the object it needs is not in the scene (tests build scenes with
// only the puzzle's own objects).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/event.h"

namespace game {
class ObjectRaycaster;
class PlaceableObject;
}  // namespace game

namespace game::links {

bool IsBonusLevel();
// Sounds by their kind name: "open", "close", "sort", "bonus", "refuse".
void PlayOpenSound();
void PlayCloseSound();
void PlaySortSound();
void PlayBonusSound();
void PlayRefuseSound();
void Haptic();
std::vector<int> GetToyUsing();
// The toy shop's choice changes the models of every item.
engine::Connection ConnectSpecialModel(PlaceableObject* item);
void ActiveTutorial(int step);
void ComplteTutorial();
void ShowWarning();
// The HUD's warning, saying why a drop placed nothing.
void ShowWarning(const std::string& why);
void ActiveRemoveBtn(bool active);
void ActiveValidateBtn(bool active);
void OnRemove();
void RemovePlaceableObjectButtonCallback();
void ShowRewardVideo(std::function<void()> callback, std::string position);

// Touches steer the puzzle only on the game screen (false without a screen
// manager) of a level not yet complete (a scene without a level manager never
// is).
bool OnGameScreen();
bool IsLevelComplete();
// The game manager's basket cycle (false without one).
bool IsFillingBasket();
bool IsWaitingForBasket();
// The share of the level filled, for the level manager to judge completion.
void ReportPercentComplete(float percent);
// The controller follows the validate and remove buttons, the camera's win
// move (each sending the basket in use back to the shelf, or switching the
// placing mode) and the live level manager's next level (an empty connection
// without one).
engine::Connection ConnectValidateBasket(ObjectRaycaster* controller);
engine::Connection ConnectRemoveButton(ObjectRaycaster* controller);
engine::Connection ConnectCameraMove(ObjectRaycaster* controller);
engine::Connection ConnectNextLevel(ObjectRaycaster* controller);

}  // namespace game::links
