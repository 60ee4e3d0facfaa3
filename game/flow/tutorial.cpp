/*
 * Shows one hand at a time while the normal level counter is 0, and hides them all once the level
 * manager announces a next or reloaded level. Only the instance that claimed the slot sets itself
 * up.
 */
#include "game/flow/tutorial.h"

#include "game/flow/level_manager.h"

namespace game {

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t) {
  t.Field("hands", &Tutorial::hands).Method("ComplteTutorial", &Tutorial::ComplteTutorial);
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
  // Without a level manager the tutorial counts as complete.
  isComplete = !(lm && lm->level == 0);
  ShowOnly(-1);
}

void Tutorial::ActiveTutorial(int index) {
  // Steps must come in order: after -1 only 0 is taken, then 1, and a repeat is ignored.
  if (index != tutorialIndex + 1) return;
  tutorialIndex = index;
  if (isComplete) return;
  ShowOnly(index);
}

void Tutorial::ComplteTutorial() {
  isComplete = true;
  ShowOnly(-1);
}

void Tutorial::ShowOnly(int index) {
  // No hand has index -1, so ShowOnly(-1) hides them all.
  for (size_t i = 0; i < hands.size(); ++i)
    if (engine::GameObject* h = hands[i].get()) h->SetActive(static_cast<int>(i) == index);
}

}  // namespace game
