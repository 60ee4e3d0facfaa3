/*
 * Swaps the background's second material when a level is built. Start subscribes to the level
 * manager, whose GenerateLevel() raises the event after NextLevel has advanced the counters, so
 * the choice already counts the level just finished.
 */
#include "game/flow/set_background_material.h"

#include "game/flow/level_manager.h"

namespace game {

void SetBackgroundMaterial::Reflect(engine::TypeBuilder<SetBackgroundMaterial>& t) {
  t.Field("meshRenderer", &SetBackgroundMaterial::meshRenderer)
      .Field("material", &SetBackgroundMaterial::material);
}

void SetBackgroundMaterial::Start() {
  if (LevelManager* lm = LevelManager::Instance())
    connections += lm->onGenerateLevel.Connect(this, &SetBackgroundMaterial::OnGenerateLevel);
}

void SetBackgroundMaterial::OnGenerateLevel() {
  LevelManager* lm = LevelManager::Instance();
  if (!lm || material.empty()) return;
  const int n = static_cast<int>(material.size());
  // With 4 materials and 14 levels finished, entry 2 is used.
  int i = lm->GetTotalCurrentLevel() % n;
  if (i < 0) i += n;
  SetMaterial(material[static_cast<size_t>(i)]);
}

void SetBackgroundMaterial::SetMaterial(std::shared_ptr<const engine::Material> mat) {
  engine::MeshRenderer* r = meshRenderer.get();
  if (!r) return;
  // Work on a copy and assign it back whole, as a renderer's list is shared.
  std::vector<std::shared_ptr<const engine::Material>> list = r->materials;
  // Slot 1 must exist before it is written; a slot 0 added here stays null.
  if (list.size() < 2) list.resize(2);
  list[1] = std::move(mat);
  r->materials = std::move(list);
}

}  // namespace game
