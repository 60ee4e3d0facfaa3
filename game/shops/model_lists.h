// The shops' stored lists of model numbers (toys, fridge models), read the
// same way everywhere: as sets of valid numbers, whatever a hand-edited or
// damaged save holds, and with model 0 always owned. Lists are written back in
// their usual form, a JSON array in order of unlocking.
#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/world.h"
#include "game/core/utils.h"

namespace engine {
class SaveStore;
class PreferenceStore;
}  // namespace engine

namespace game::shops {

// Nine models in each shop, numbered 0 to 8.
inline constexpr int kModelCount = Utils::MAX_ITEM_TOY;

inline bool IsModel(int id) { return id >= 0 && id < kModelCount; }
bool Contains(const std::vector<int>& list, int id);

// `raw` without numbers outside 0..8 and without repeats, in first-seen order.
std::vector<int> ValidSet(const std::vector<int>& raw);

// The owned models stored under `key` as a valid set with model 0 in it (first
// when it had to be added). When the key is absent: [0], written at once.
std::vector<int> LoadOwned(engine::SaveStore* store, std::string_view key);

// The numbers 0 to 8 not in `owned`, ascending.
std::vector<int> Locked(const std::vector<int>& owned);

// The platform's stores of the component's world, or null.
engine::SaveStore* SaveOf(const engine::Component& c);
engine::PreferenceStore* PrefsOf(const engine::Component& c);

// Entry `index` of a per-model list, or null when the number is not a model's
// or the list is short.
template <typename T>
T* Entry(const std::vector<engine::Ref<T>>& list, int index) {
  return IsModel(index) && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

// Activates objects[index] and deactivates every other entry; an index
// outside the list leaves them all inactive.
void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, int index);
// Shows or hides the object, when there is one.
void SetShown(engine::GameObject* object, bool shown);

// The `button` sound, when the scene has an audio player.
void PlayButtonSound();

}  // namespace game::shops
