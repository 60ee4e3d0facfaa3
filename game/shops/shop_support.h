// What the shops share. Their stored lists of model numbers (toys, fridge
// models) are read the same way everywhere: as sets of valid numbers, whatever
// a hand-edited or damaged save holds, and with model 0 always owned; they are
// written back in their usual form, a JSON array in order of unlocking. The
// toy and fridge shop panels also share their buttons and their coin unlock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "game/core/utils.h"
#include "game/services/ads_controller.h"

namespace engine {
class SaveStore;
class PreferenceStore;
}  // namespace engine

namespace game::shops {

// Nine models in each shop, numbered 0 to 8.
inline constexpr int kModelCount = Utils::MAX_ITEM_TOY;

inline bool IsModel(int id) {
  return id >= 0 && id < kModelCount;
}
bool Contains(const std::vector<int>& list, int id);

// `raw` without numbers outside 0..8 and without repeats, in first-seen order.
std::vector<int> ValidSet(const std::vector<int>& raw);

// The owned models stored under `key` as a valid set with model 0 in it (first
// when it had to be added). When the key is absent: [0], written at once.
std::vector<int> LoadOwned(engine::SaveStore* store, std::string_view key);

// The numbers 0 to 8 not in `owned`, ascending.
std::vector<int> Locked(const std::vector<int>& owned);

// An entry of `list` drawn uniformly with the world's random numbers; -1 for
// an empty list.
int PickOne(engine::World& world, const std::vector<int>& list);

// The platform's preference store of the component's world, or null.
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
// The picture an object's image shows, or none.
std::shared_ptr<const engine::Sprite> SpriteOf(const engine::GameObject* object);

// The `button` sound, when the scene has an audio player.
void PlayButtonSound();

// Coins for an unlock: refused, with nothing charged, when no model is locked
// or the balance is below MONEY_TO_BUY_SHOP. Otherwise `unlock` runs (it
// stores what was bought) and then the coins are taken. True when it ran.
bool BuyUnlock(const std::vector<int>& owned, const std::function<void()>& unlock);

// Hides both unlock buttons once no model is locked; never shows them.
void HideUnlockButtonsWhenAllOwned(const std::vector<int>& owned, engine::Button* watchAds,
                                   engine::Button* buy);

// The buttons of a shop panel (the toy shop and the fridge shop share them):
// the video button asks for a rewarded video at `placement` whose reward runs
// WatchAds() then plays the button sound; the coin button runs BuyByMoney()
// then plays it; the close button hides the panel and plays it; choose
// button i runs ChooseItem(i). The handlers hold the panel weakly.
template <typename Shop>
void WireShopButtons(Shop& shop, const std::string& placement) {
  engine::Ref<Shop> self = &shop;
  if (engine::Button* b = shop.btnWatchAds.get()) {
    b->onClick.AddListener([self, placement] {
      AdsController::ShowRewardVideo(
          [self] {
            if (Shop* s = self.get()) {
              s->WatchAds();
              PlayButtonSound();
            }
          },
          placement);
    });
  }
  if (engine::Button* b = shop.btnBuy.get()) {
    b->onClick.AddListener([self] {
      if (Shop* s = self.get()) s->BuyByMoney();
      PlayButtonSound();
    });
  }
  if (engine::Button* b = shop.btnClose.get()) {
    b->onClick.AddListener([self] {
      if (Shop* s = self.get()) s->gameObject().SetActive(false);
      PlayButtonSound();
    });
  }
  for (size_t i = 0; i < shop.btnChooseItems.size(); ++i) {
    if (engine::Button* b = shop.btnChooseItems[i].get()) {
      b->onClick.AddListener([self, index = static_cast<int>(i)] {
        if (Shop* s = self.get()) s->ChooseItem(index);
      });
    }
  }
}

}  // namespace game::shops
