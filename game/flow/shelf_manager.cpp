/*
 * Start records the layout of the model the template shows, then applies the saved choice and
 * after it any claimed model, which therefore wins. While enabled, the shop's event also reaches
 * ActiveShelf.
 */
#include "game/flow/shelf_manager.h"

#include "engine/log/log.h"
#include "game/flow/flow_links.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"

namespace game {

void ShelfManager::Reflect(engine::TypeBuilder<ShelfManager>& t) {
  t.Field("shelfs", &ShelfManager::shelfs);
}

void ShelfManager::OnEnable() {
  whileEnabled_ += links::ConnectSelectFridge(this);
}

void ShelfManager::OnDisable() {
  whileEnabled_.Clear();
}

void ShelfManager::Start() {
  // If no model is active, indexDf keeps its value and that model serves as the default. This must
  // precede ActiveShelf, which changes what is shown.
  for (size_t i = 0; i < shelfs.size(); ++i) {
    engine::GameObject* model = shelfs[i].get();
    if (model && model->activeSelf()) {
      indexDf = static_cast<int>(i);
      break;
    }
  }
  actives.clear();
  defaultShelf.reset();
  if (indexDf >= 0 && static_cast<size_t>(indexDf) < shelfs.size()) {
    if (engine::GameObject* model = shelfs[static_cast<size_t>(indexDf)].get()) {
      defaultShelf = model->GetComponent<ShelfPosition>();
    }
  }
  if (ShelfPosition* df = defaultShelf.get()) {
    // An empty slot is recorded as false, which keeps both lists in step.
    for (const auto& slot : df->tfShelf) actives.push_back(slot && slot->activeSelf());
  }

  GameManager* gm = GameManager::Instance();
  ActiveShelf(gm ? gm->GetFridgeUsing() : 0);

  if (const int claimed = links::ClaimedFridge(); claimed > 0) {
    engine::log::Info("UIClaimFridge.indexFridgeUsingTemp {}", claimed);
    ActiveShelf(claimed);
    links::ClearClaimedFridge();
  }
}

void ShelfManager::ActiveShelf(int index) {
  if (LevelManager* lm = LevelManager::Instance()) {
    if (lm->levelType != LevelManager::LevelType::Nomal) return;
  }
  if (index < 0 || static_cast<size_t>(index) >= shelfs.size()) return;
  engine::GameObject* chosen = shelfs[static_cast<size_t>(index)].get();
  // Leaving before anything is hidden keeps the current model on screen when the chosen entry is
  // empty.
  if (!chosen) return;
  ShelfPosition* layout = chosen->GetComponent<ShelfPosition>();
  if (layout && defaultShelf) layout->UpdateTFShelf(*defaultShelf, actives);
  chosen->SetActive(true);
  for (auto& model : shelfs) {
    if (model && model.get() != chosen) model->SetActive(false);
  }
}

}  // namespace game
