/*
 * Turns stored lists of model numbers into valid sets and works out from them what is locked, what
 * to draw and whether an unlock can be bought. Nothing is remembered here: callers pass in their
 * owned list, and LoadOwned writes the save only when the key is absent. A null store, object or
 * button leads to a default or to no action.
 */
#include "game/shops/shop_support.h"

#include <algorithm>

#include "engine/storage/save_store.h"
#include "engine/ui/image.h"
#include "game/flow/game_manager.h"
#include "game/platform/platform.h"
#include "game/services/audio_controller.h"

namespace game::shops {

bool Contains(const std::vector<int>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

std::vector<int> ValidSet(const std::vector<int>& raw) {
  std::vector<int> out;
  // For example {3, 12, 3, 0} becomes {3, 0}: 12 is no model and the second 3 is a repeat.
  for (int id : raw)
    if (IsModel(id) && !Contains(out, id)) out.push_back(id);
  return out;
}

std::vector<int> LoadOwned(engine::SaveStore* store, std::string_view key) {
  if (!store || !store->Exists(key)) {
    std::vector<int> fresh{0};
    if (store) store->SaveIntList(key, fresh);
    return fresh;
  }
  // The repair lives only in the returned list. A stored [4, 4, 11] comes back as [0, 4], and the
  // save keeps its old content until a caller writes the list.
  std::vector<int> owned = ValidSet(store->LoadIntList(key));
  if (!Contains(owned, 0)) owned.insert(owned.begin(), 0);
  return owned;
}

std::vector<int> Locked(const std::vector<int>& owned) {
  std::vector<int> locked;
  for (int id = 0; id < kModelCount; ++id)
    if (!Contains(owned, id)) locked.push_back(id);
  return locked;
}

int PickOne(engine::World& world, const std::vector<int>& list) {
  if (list.empty()) return -1;
  // The size itself is passed as the upper bound, so this relies on Range leaving that bound out.
  return list[static_cast<size_t>(world.random().Range(0, static_cast<int>(list.size())))];
}

engine::PreferenceStore* PrefsOf(const engine::Component& c) {
  const Platform* p = Platform::Of(c.world());
  return p ? p->prefs : nullptr;
}

void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, int index) {
  // The position is cast to int, not the index to size_t, so -1 simply matches no entry.
  for (size_t i = 0; i < objects.size(); ++i) SetShown(objects[i].get(), static_cast<int>(i) == index);
}

std::shared_ptr<const engine::Sprite> SpriteOf(const engine::GameObject* object) {
  const auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
  return image ? image->sprite : nullptr;
}

void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void PlayButtonSound() {
  AudioController::PlayIfLive(SoundKind::button);
}

bool BuyUnlock(const std::vector<int>& owned, const std::function<void()>& unlock) {
  GameManager* gm = GameManager::Instance();
  if (!gm || Locked(owned).empty() || gm->Money() < Utils::MONEY_TO_BUY_SHOP) return false;
  // `owned` may be the very list that unlock() appends to, so the conditions are tested before it
  // runs.
  unlock();
  gm->MinusMoney(Utils::MONEY_TO_BUY_SHOP);
  return true;
}

void HideUnlockButtonsWhenAllOwned(const std::vector<int>& owned, engine::Button* watchAds,
                                   engine::Button* buy) {
  if (!Locked(owned).empty()) return;
  if (watchAds) watchAds->gameObject().SetActive(false);
  if (buy) buy->gameObject().SetActive(false);
}

}  // namespace game::shops
