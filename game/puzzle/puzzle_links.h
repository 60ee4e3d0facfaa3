// The puzzle's calls into the game flow, the screens and the services, each a
// no-op when the object it needs is not in the scene (tests build scenes with
// only the puzzle's own objects).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/event.h"

namespace game {
class PlaceableObject;
}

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

}  // namespace game::links
