/*
 * Runs the fridge offer from its opening to the hand-over. OnEnable picks a locked model and
 * decides whether the offer is free; a claim reaches DoClaim directly or through a rewarded video,
 * and claim, decline and an empty offer all leave through Finish. opening_ guards the whole path:
 * its ticket ties a reward to the opening that asked for it, and its end lets only one exit
 * through. The active state of the video badge carries the free-or-paid choice from OnEnable to
 * the click.
 */
#include "game/shops/ui_claim_fridge.h"

#include "engine/storage/preference_store.h"
#include "game/core/utils.h"
#include "game/flow/level_manager.h"
#include "game/platform/platform.h"
#include "game/services/ads_controller.h"
#include "game/shops/shop_support.h"
#include "game/shops/shops_links.h"
#include "game/shops/ui_glocery_shop.h"
#include "game/shops/unlock_reveal.h"

namespace game {

namespace {

void NextLevel() {
  if (LevelManager* lm = LevelManager::Instance()) lm->NextLevel();
}

}  // namespace

void UIClaimFridge::Reflect(engine::TypeBuilder<UIClaimFridge>& t) {
  t.Field("fridge", &UIClaimFridge::fridge)
      .Field("fridges", &UIClaimFridge::fridges)
      .Field("_btnNoThanks", &UIClaimFridge::_btnNoThanks)
      .Field("_iconAds", &UIClaimFridge::_iconAds)
      .Field("_txtPromise", &UIClaimFridge::_txtPromise)
      .Method("Claim_OnClick", &UIClaimFridge::Claim_OnClick)
      .Method("NoThanks_OnClick", &UIClaimFridge::NoThanks_OnClick);
}

std::string UIClaimFridge::Promise(LevelManager::LevelType next) {
  switch (next) {
    case LevelManager::LevelType::Bonus:
      return "the next level is a bonus level:\nit keeps its own shelf, not this one";
    case LevelManager::LevelType::Special:
      return "the next level is a special level:\nit keeps its own shelf, not this one";
    default:
      return "for your next level";
  }
}

// Besides answering, this refills both lists, and OnEnable draws the offer from the locked one.
bool UIClaimFridge::IsCanShow() {
  listItemBought = shops::LoadOwned(Platform::SaveOf(world()), Utils::KEY_SHOP_FRIDGE);
  _lstItemNotUnlock = shops::Locked(listItemBought);
  return !_lstItemNotUnlock.empty();
}

void UIClaimFridge::OnEnable() {
  opening_.Begin();
  // Whoever opened the popup may have asked long before (or never): the
  // locked models are worked out again. With every model owned there is
  // nothing to offer, and no grocery shop either.
  if (!IsCanShow()) {
    Finish(false);
    return;
  }
  id = shops::PickOne(world(), _lstItemNotUnlock);
  // Model 0 is always owned, so the pictures start at model 1: model 3 is fridges[2]. With too
  // short a list the picture stays as it was.
  if (engine::Image* picture = fridge.get(); picture && id >= 1 && static_cast<size_t>(id) <= fridges.size())
    picture->sprite = fridges[static_cast<size_t>(id - 1)];
  // The level built after this popup: the finished one is not counted yet.
  const LevelManager* lm = LevelManager::Instance();
  const int n = lm ? lm->GetTotalLevel() : 0;
  // The remainder wraps the cycle: with 20 levels and the finished one at 19, (19 + 1) % 20 gives
  // level 0. The test for n > 0 prevents a division by zero and also guarantees that lm is not
  // null; the wide type keeps the + 1 from overflowing.
  nextKind_ = n > 0 ? LevelManager::KindAt(
                          static_cast<int>((static_cast<long long>(lm->GetTotalCurrentLevel()) + 1) % n))
                    : LevelManager::LevelType::Nomal;
  if (engine::Text* promise = _txtPromise.get()) promise->text = Promise(nextKind_);

  engine::PreferenceStore* prefs = shops::PrefsOf(*this);
  // Without a preference store the offer counts as the first one, so it is free and has no decline
  // button.
  if (prefs && prefs->GetInt(KEY_FIRST_CLAIM_VIP, 0) != 0) {
    shops::SetShown(_iconAds.get(), true);
    StartCoroutine(DelayShowNoThanks());
  } else {
    shops::SetShown(_btnNoThanks.get(), false);
    shops::SetShown(_iconAds.get(), false);
  }
}

void UIClaimFridge::OnDisable() {
  // Hiding the popup by any other route ends the opening too, so a reward still on its way no
  // longer matches.
  opening_.Close();
}

engine::Task UIClaimFridge::DelayShowNoThanks() {
  // Hidden first, because an earlier paid opening leaves the button showing.
  shops::SetShown(_btnNoThanks.get(), false);
  co_await engine::WaitForSeconds(kNoThanksDelay);
  shops::SetShown(_btnNoThanks.get(), true);
}

void UIClaimFridge::Claim_OnClick() {
  if (!opening_.isOpen()) return;
  const engine::GameObject* badge = _iconAds.get();
  if (badge && badge->activeSelf()) {
    // Only a reward for this very opening claims: a late one grants nothing.
    const uint64_t ticket = opening_.ticket();
    AdsController::ShowRewardVideo(
        [self = engine::Ref<UIClaimFridge>(this), ticket] {
          if (UIClaimFridge* s = self.get(); s && s->opening_.IsOpen(ticket)) s->DoClaim();
        },
        "ClaimVipFridge");
    return;
  }
  // The flag is written on the claim, not on the opening, so a free offer that was never claimed
  // stays free. It is flushed before DoClaim moves the game on.
  if (engine::PreferenceStore* prefs = shops::PrefsOf(*this)) {
    prefs->SetInt(KEY_FIRST_CLAIM_VIP, 1);
    prefs->Flush();
  }
  DoClaim();
}

void UIClaimFridge::DoClaim() {
  if (!opening_.isOpen()) return;
  // Set before Finish, which may go straight on to building the level that shows this model.
  indexFridgeUsingTemp = id;
  const engine::Image* picture = fridge.get();
  UnlockReveal::ShowIn(world(), picture ? picture->sprite : nullptr,
                       nextKind_ == LevelManager::LevelType::Nomal
                           ? "On your shelf for the next level"
                           : std::string("Spent on the ") +
                                 (nextKind_ == LevelManager::LevelType::Bonus ? "bonus" : "special") +
                                 " level next:\nit keeps its own shelf");
  Finish();
}

void UIClaimFridge::NoThanks_OnClick() {
  Finish();
}

void UIClaimFridge::Finish(bool toGroceries) {
  if (!opening_.End()) return;
  gameObject().SetActive(false);
  UIGloceryShop* shop = toGroceries ? links::GloceryShop() : nullptr;
  // When the grocery shop takes over, its own Finish builds the next level, so only one of the two
  // popups does so for each pass. IsCanShow is asked first to avoid opening a shop with nothing to
  // offer.
  if (shop && shop->IsCanShow()) {
    shop->gameObject().SetActive(true);
  } else {
    NextLevel();
  }
}

}  // namespace game
