#include "game/flow/bg_container.h"

#include "game/flow/level_manager.h"

namespace game {

void BGContainer::Reflect(engine::TypeBuilder<BGContainer>& t) {
  t.Field("_allBGs", &BGContainer::_allBGs).Method("RandomBG", &BGContainer::RandomBG);
}

void BGContainer::OnEnable() {
  if (LevelManager* lm = LevelManager::Instance())
    whileEnabled_ += lm->onGenerateLevel.Connect(this, &BGContainer::RandomBG);
}

void BGContainer::OnDisable() {
  // Dropping the connection here keeps a later enable from connecting a second time.
  whileEnabled_.Clear();
}

void BGContainer::RandomBG() {
  for (auto& bg : _allBGs) {
    if (bg) bg->SetActive(false);
  }
  // With no entries there is no valid index to draw.
  if (_allBGs.empty()) return;
  const int pick = world().random().Range(0, static_cast<int>(_allBGs.size()));
  // An empty reference can be picked too; then no background is shown for that level.
  if (engine::GameObject* bg = _allBGs[static_cast<size_t>(pick)].get()) bg->SetActive(true);
}

}  // namespace game
