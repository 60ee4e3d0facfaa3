/*
 * Turns reported steps into one visible hint at a time. Step reports and completion only choose
 * the wanted hint through ShowOnly, and Apply alone switches the objects. Update repeats Apply
 * while a hint is wanted, because nothing here is notified when the screen, a popup or a target
 * changes.
 */
#include "game/flow/tutorial.h"

#include "game/flow/level_manager.h"

namespace game {

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t) {
  t.Field("hands", &Tutorial::hands)
      .Field("_shownWith", &Tutorial::_shownWith)
      .Field("_hiddenUnder", &Tutorial::_hiddenUnder)
      .Field("_pointsAt", &Tutorial::_pointsAt)
      .Method("ComplteTutorial", &Tutorial::ComplteTutorial);
}

void Tutorial::Awake() {
  owner_ = instance_.Claim(*this);
}

void Tutorial::Start() {
  if (!owner_) return;
  InitData();
  if (LevelManager* lm = LevelManager::Instance())
    connections += lm->onNextLevel.Connect(this, &Tutorial::ComplteTutorial);
}

void Tutorial::OnDestroy() {
  instance_.Release(*this);
}

void Tutorial::InitData() {
  tutorialIndex = -1;
  LevelManager* lm = LevelManager::Instance();
  // Level 0 gives false; any other level, or no manager, counts as complete, so no hint shows.
  isComplete = !(lm && lm->level == 0);
  ShowOnly(-1);
}

void Tutorial::ActiveTutorial(int index) {
  // After step 1 only 2 passes; a repeated 1 or an early 3 is dropped.
  if (index != tutorialIndex + 1) return;
  tutorialIndex = index;
  // Steps still count after completion, but no longer bring up a hint.
  if (isComplete) return;
  ShowOnly(index);
}

void Tutorial::ComplteTutorial() {
  isComplete = true;
  ShowOnly(-1);
}

void Tutorial::Update() {
  if (owner_ && hint_ >= 0) Apply();
}

void Tutorial::ShowOnly(int index) {
  hint_ = index;
  Apply();
}

bool Tutorial::HintInSight(int index) const {
  if (const engine::GameObject* screen = _shownWith.get(); screen && !screen->activeInHierarchy())
    return false;
  for (const auto& popup : _hiddenUnder)
    if (popup && popup->activeInHierarchy()) return false;
  const size_t i = static_cast<size_t>(index);
  // An index past the list or an empty entry means no target, which never hides the hint.
  const engine::GameObject* target = i < _pointsAt.size() ? _pointsAt[i].get() : nullptr;
  return !target || target->activeInHierarchy();
}

void Tutorial::Apply() {
  const bool inSight = hint_ >= 0 && HintInSight(hint_);
  for (size_t i = 0; i < hands.size(); ++i) {
    engine::GameObject* h = hands[i].get();
    const bool on = inSight && static_cast<int>(i) == hint_;
    // Runs every frame while a hint is wanted, so only a real change reaches SetActive.
    if (h && h->activeSelf() != on) h->SetActive(on);
  }
}

}  // namespace game
