/*
 * Runs the level-complete screen from opening to payout. OnEnable opens a showing, loads the owned
 * fridge ids and starts the timed reveals; the badge step then works on that list and may add the
 * model just earned. Meanwhile the swinging pointer sets the rewarded amount through SetBonus.
 * Both collect paths end in Collect, where opening_ lets one payment through per showing; the
 * rewarded path also holds a ticket, because its answer comes back later.
 */
#include "game/screens/ui_complete.h"

#include <algorithm>
#include <string>

#include "engine/storage/preference_store.h"
#include "engine/storage/save_store.h"
#include "engine/tween/tween.h"
#include "game/core/stored_counter.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/platform/platform.h"
#include "game/screens/badge_reveal.h"
#include "game/screens/burst_fx.h"
#include "game/screens/ui_manager.h"
#include "game/services/ads_controller.h"
#include "game/services/audio_controller.h"
#include "game/shops/shop_support.h"
#include "game/shops/ui_claim_fridge.h"

namespace game {
namespace {

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.get()) t->text = std::move(text);
}

}  // namespace

void UIComplete::Reflect(engine::TypeBuilder<UIComplete>& t) {
  t.Field("stars", &UIComplete::stars)
      .Field("starState", &UIComplete::starState)
      .Field("accuracyBG", &UIComplete::accuracyBG)
      .Field("accuracy", &UIComplete::accuracy)
      .Field("txtAccuracy", &UIComplete::txtAccuracy)
      .Field("btnClaim", &UIComplete::btnClaim)
      .Field("btnClaimX3", &UIComplete::btnClaimX3)
      .Field("txtBonus", &UIComplete::txtBonus)
      .Field("_tmpLevel", &UIComplete::_tmpLevel)
      .Field("iconBG", &UIComplete::iconBG)
      .Field("icon", &UIComplete::icon)
      .Method("OnClaim", &UIComplete::OnClaim)
      .Method("OnClaimX3", &UIComplete::OnClaimX3);
}

void UIComplete::Start() {
  // The buttons may outlive the screen, so they hold it weakly.
  engine::Ref<UIComplete> self = this;
  if (engine::Button* b = btnClaim.get()) {
    connections += b->onClick.Connect([self] {
      if (UIComplete* s = self.get()) s->OnClaim();
    });
  }
  if (engine::Button* b = btnClaimX3.get()) {
    connections += b->onClick.Connect([self] {
      if (UIComplete* s = self.get()) s->OnClaimX3();
    });
  }
}

void UIComplete::OnEnable() {
  opening_.Begin();
  // UpdateAccuracyBadge works on listItemBought, so the list is loaded first; otherwise a model
  // already owned could be drawn as locked.
  LoadOwnedFridges();
  StartCoroutine(IE_DelayShowBtnCollect());
  StartCoroutine(DelayShowStar());
  UpdateAccuracyBadge();
  if (GameManager* gm = GameManager::Instance()) gm->Haptic();
  UpdateCaption();
}

void UIComplete::OnDisable() {
  opening_.Close();
}

void UIComplete::LoadOwnedFridges() {
  listItemBought = shops::LoadOwned(Platform::SaveOf(world()), Utils::KEY_SHOP_FRIDGE);
}

engine::Task UIComplete::IE_DelayShowBtnCollect() {
  if (engine::Button* b = btnClaim.get()) b->gameObject().SetActive(false);
  co_await engine::WaitForSeconds(3.0);
  if (engine::Button* b = btnClaim.get()) b->gameObject().SetActive(true);
}

engine::Task UIComplete::DelayShowStar() {
  for (size_t i = 0; i < stars.size(); ++i) {
    // The wait comes before the null check, so an unset star still takes its half second and the
    // later ones keep their beat.
    co_await engine::WaitForSeconds(0.5);
    // Read afresh: the count may still change while the stars come up.
    LevelManager* lm = LevelManager::Instance();
    const int earned = lm ? lm->starInGame : 0;
    // With starInGame at 2, stars 0 and 1 light up and star 2 gets the empty sprite.
    const bool lit = static_cast<int>(i) < earned;
    engine::Image* star = stars[i].get();
    if (!star) continue;
    if (lit) engine::tween::PunchScale(star->transform(), glm::vec3(1.5f), 0.2f, 10, 1.f);
    const size_t state = lit ? 1 : 0;
    if (state < starState.size()) star->sprite = starState[state];
    // A star that has a burst of its own (the third) celebrates with it.
    if (lit)
      if (BurstFx* fx = star->gameObject().GetComponent<BurstFx>()) fx->Play();
  }
}

void UIComplete::UpdateAccuracyBadge() {
  engine::PreferenceStore* prefs = Platform::Of(world()) ? Platform::Of(world())->prefs : nullptr;
  int b = prefs ? prefs->GetInt(KEY_BONUS_ITEM_WIN, 0) : 0;

  const std::vector<int> locked = shops::Locked(listItemBought);
  // The stored model is kept as long as it is still locked, so the badge fills up for the same
  // model over several levels. Once it is owned, another locked one is drawn and stored for the
  // next showing.
  if (!locked.empty() && std::find(locked.begin(), locked.end(), b) == locked.end()) {
    b = locked[static_cast<size_t>(world().random().Range(0, static_cast<int>(locked.size())))];
    if (prefs) {
      prefs->SetInt(KEY_BONUS_ITEM_WIN, b);
      prefs->Flush();
    }
  }

  LevelManager* lm = LevelManager::Instance();
  const bool normal = !lm || lm->levelType == LevelManager::LevelType::Nomal;
  engine::GameObject* badge = accuracyBG ? &accuracyBG->gameObject() : nullptr;
  // Bonus and special levels show no badge and earn no model. Past this point b is one of the
  // locked ids.
  if (!normal || locked.empty()) {
    if (badge) badge->SetActive(false);
    return;
  }

  const size_t id = static_cast<size_t>(b);
  if (engine::Image* fg = accuracy.get(); fg && id < icon.size()) {
    fg->sprite = icon[id];
    fg->SetNativeSize();
  }
  if (engine::Image* bg = accuracyBG.get(); bg && id < iconBG.size()) {
    bg->sprite = iconBG[id];
    bg->SetNativeSize();
  }
  const int level = lm ? lm->level : 0;
  // Five levels make one full badge: level 0 gives 20, level 3 gives 80, level 4 gives 100, and
  // level 5 starts again at 20.
  const int p = (level % 5) * 20 + 20;
  SetText(txtAccuracy, std::to_string(p) + " %");
  if (engine::Image* fg = accuracy.get()) fg->setFillAmount(static_cast<float>(p) / 100.f);
  if (badge) badge->SetActive(true);
  if (BadgeReveal* reveal = badge ? badge->GetComponent<BadgeReveal>() : nullptr) {
    if (p == 100)
      reveal->Play();
    else
      reveal->Rest();
  }

  // The model is granted as the screen opens, before either collect is pressed. b was still locked
  // above, so the push adds no duplicate, and once saved it makes the next showing draw a new
  // model.
  if (p == 100) {
    listItemBought.push_back(b);
    if (engine::SaveStore* s = Platform::Of(world()) ? Platform::Of(world())->save : nullptr) {
      s->SaveIntList(Utils::KEY_SHOP_FRIDGE, listItemBought);
    }
  }
}

void UIComplete::UpdateCaption() {
  LevelManager* lm = LevelManager::Instance();
  const LevelManager::LevelType kind = lm ? lm->levelType : LevelManager::LevelType::Nomal;
  switch (kind) {
    case LevelManager::LevelType::Bonus:
      SetText(_tmpLevel, "Level Bonus");
      break;
    case LevelManager::LevelType::Special:
      SetText(_tmpLevel, "Level Special");
      break;
    default:
      SetText(_tmpLevel, "Level " + std::to_string(AddCount(lm ? lm->level : 0, 1)));
      break;
  }
}

void UIComplete::SetBonus(int index) {
  // The label and the payout share this number, so OnRewardX3 pays what the label last showed.
  // Until a first zone is reported it stays 0.
  currentMoney = index * Utils::MONEY_COMPLETE;
  SetText(txtBonus, std::to_string(currentMoney));
}

void UIComplete::OnClaim() {
  // The ad hangs on a successful collect, so a second press in the same showing brings neither
  // money nor an ad.
  if (!Collect(Utils::MONEY_COMPLETE)) return;
  AdsController::ShowAdUnit([] {}, "win", false);
}

void UIComplete::OnClaimX3() {
  // Only a reward for this very showing pays: one that comes after the plain
  // collect, or after the screen closed, pays nothing and moves nothing on.
  const uint64_t ticket = opening_.ticket();
  AdsController::ShowRewardVideo(
      [self = engine::Ref<UIComplete>(this), ticket] {
        // The weak reference covers a destroyed screen, the ticket one that was closed or reopened
        // since.
        if (UIComplete* s = self.get(); s && s->opening_.IsOpen(ticket)) s->OnRewardX3();
      },
      "collect_x3");
}

void UIComplete::OnRewardX3() {
  Collect(currentMoney);
}

bool UIComplete::Collect(int amount) {
  // The gate comes first: everything below happens once per showing, whichever collect gets here
  // first.
  if (!opening_.End()) return false;
  AudioController::StopIfLive(SoundKind::win);
  if (GameManager* gm = GameManager::Instance()) gm->AddMoney(amount);
  gameObject().SetActive(false);
  const UIManager* ui = UIManager::instance();
  // The offer takes the place of the next level: when it opens, NextLevel is not called from this
  // screen.
  if (UIClaimFridge* offer = ui ? ui->UIClaimFridge() : nullptr; offer && offer->IsCanShow()) {
    offer->gameObject().SetActive(true);
  } else if (LevelManager* lm = LevelManager::Instance()) {
    lm->NextLevel();
  }
  AudioController::PlayIfLive(SoundKind::button);
  return true;
}

}  // namespace game
