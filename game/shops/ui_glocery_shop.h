// The grocery shop, shown after the fridge offer while a toy is locked: up to
// three entries offering the three lowest locked toys, each for coins or for
// a rewarded video. Getting one adds it to the owned toys (not to the chosen
// ones) and builds the next level; so does closing the shop.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/sprite.h"
#include "game/core/popup_opening.h"

namespace game {

class UIGloceryItem;

class UIGloceryShop : public engine::Component {
 public:
  // Set in the scene: the three entries and the toy pictures by toy number.
  std::vector<engine::Ref<UIGloceryItem>> _uIGloceryItems;
  std::vector<std::shared_ptr<const engine::Sprite>> _sprites;
  // Owned and locked toys, computed by IsCanShow.
  std::vector<int> listItemBought;
  std::vector<int> _lstItemNotUnlock;

  static void Reflect(engine::TypeBuilder<UIGloceryShop>& t);

  // Loads the owned toys (creating [0]) and the locked ones; true when some
  // toy is locked.
  bool IsCanShow();
  // Adds toy `id` to the owned toys, takes `price` coins (after the toy is
  // stored), closes the shop and builds the next level. Nothing once this
  // opening has ended, or for a toy that is owned or not a toy at all.
  void UnlockItem(int id, int price = 0);
  // The close button.
  void Close_OnClick();

  // The current opening, for a reward to check that it is still open.
  uint64_t OpeningTicket() const { return opening_.ticket(); }
  bool IsOpen(uint64_t ticket) const { return opening_.IsOpen(ticket); }

 protected:
  // Works out again what is locked and fills the entries; with nothing
  // locked the shop closes and the next level is built.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Finish();

  PopupOpening opening_;
};

}  // namespace game
