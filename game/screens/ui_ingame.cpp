/*
 * Drives the in-game HUD as a set of event handlers over controls set in the scene. Awake claims
 * the shared instance, Start makes the lasting connections, and OnEnable resets the display and
 * connects the line effect until OnDisable. Progress flows through OnChangeProgressInGame and
 * token changes through UpdateNumReverse, while button presses are passed on to GameManager,
 * Tutorial or the ads and audio services.
 */
#include "game/screens/ui_ingame.h"

#include <string>

#include "engine/tween/tween.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/tutorial.h"
#include "game/puzzle/object_raycaster.h"
#include "game/screens/burst_fx.h"
#include "game/services/ads_controller.h"
#include "game/services/audio_controller.h"

namespace game {

void UIIngame::Reflect(engine::TypeBuilder<UIIngame>& t) {
  t.Field("btnNextLevel", &UIIngame::btnNextLevel)
      .Field("btnReset", &UIIngame::btnReset)
      .Field("btnSetting", &UIIngame::btnSetting)
      .Field("btnConfirm", &UIIngame::btnConfirm)
      .Field("btnReverse", &UIIngame::btnReverse)
      .Field("btnBonusNumReverse", &UIIngame::btnBonusNumReverse)
      .Field("btnBuyNumReverse", &UIIngame::btnBuyNumReverse)
      .Field("_numReverseRemain", &UIIngame::_numReverseRemain)
      .Field("progress", &UIIngame::progress)
      .Field("stars", &UIIngame::stars)
      .Field("starState", &UIIngame::starState)
      .Field("setting", &UIIngame::setting)
      .Field("pointer", &UIIngame::pointer)
      .Field("posYBot", &UIIngame::posYBot)
      .Field("posYTop", &UIIngame::posYTop)
      .Field("fxGutChop", &UIIngame::fxGutChop)
      .Field("_warning", &UIIngame::_warning)
      .Field("_removingMode", &UIIngame::_removingMode)
      .Method("ShowWarning", &UIIngame::ShowWarning)
      .Method("ActiveFXGutChop", &UIIngame::ActiveFXGutChop)
      .Method("UpdateNumReverse", &UIIngame::UpdateNumReverse)
      .Method("ActiveBonusReverse", &UIIngame::ActiveBonusReverse)
      .Method("OnWatchAdsToClaimReverseNum", &UIIngame::OnWatchAdsToClaimReverseNum);
}

void UIIngame::Awake() {
  instance_.Claim(*this);
}

void UIIngame::OnEnable() {
  ActiveNextBtn(false);
  ActiveValidateBtn(false);
  ActiveRemoveBtn(false);
  // Each level starts in filling mode (the controller resets without a word).
  ShowRemovingMode(false);
  // Zero empties the bar and puts the empty sprites back, so the next level's stars can be earned,
  // and sound, again.
  OnChangeProgressInGame(0.f);
  // This connection is tied to being enabled: OnDisable clears the list, so showing the HUD again
  // does not connect the handler twice.
  whileEnabled_ += ObjectRaycaster::onActiceGutChop.Connect(this, &UIIngame::ActiveFXGutChop);
  if (Tutorial* t = Tutorial::Instance()) t->ActiveTutorial(0);
}

void UIIngame::OnDisable() {
  whileEnabled_.Clear();
}

void UIIngame::Start() {
  Listen(btnSetting, &UIIngame::OnSettingPressed);
  Listen(btnReset, &UIIngame::OnResetPressed);
  Listen(btnConfirm, &UIIngame::OnConfirmPressed);
  Listen(btnReverse, &UIIngame::OnReversePressed);
  Listen(btnBonusNumReverse, &UIIngame::OnBonusReversePressed);
  Listen(btnBuyNumReverse, &UIIngame::OnBuyReversePressed);
  UpdateNumReverse();
  connections +=
      GameManager::onWatchAdsToClaimReverseNum.Connect(this, &UIIngame::OnWatchAdsToClaimReverseNum);
  connections += GameManager::onSetRemoveState.Connect(this, &UIIngame::OnSetRemoveState);
  connections += GameManager::onActiveRemoveBonus.Connect(this, &UIIngame::ActiveBonusReverse);
  if (LevelManager* lm = LevelManager::Instance())
    connections += lm->onPercentCompleteChange.Connect(this, &UIIngame::OnChangeProgressInGame);
  // These two events carry no value while ShowRemovingMode needs one, so each gets a small
  // function that holds the HUD weakly.
  connections += ObjectRaycaster::onRemovingStateSet.Connect([self = engine::Ref<UIIngame>(this)] {
    if (UIIngame* hud = self.get()) hud->ShowRemovingMode(true);
  });
  connections += ObjectRaycaster::onFillingStateSet.Connect([self = engine::Ref<UIIngame>(this)] {
    if (UIIngame* hud = self.get()) hud->ShowRemovingMode(false);
  });
}

void UIIngame::ShowRemovingMode(bool isRemoving) {
  if (engine::GameObject* notice = _removingMode.get()) notice->SetActive(isRemoving);
}

void UIIngame::OnDestroy() {
  instance_.Release(*this);
}

void UIIngame::Listen(const engine::Ref<engine::Button>& button, void (UIIngame::*handler)()) {
  engine::Button* b = button.get();
  if (!b) return;
  // The handler may outlive the HUD (the button can be elsewhere in the scene).
  b->onClick.AddListener([self = engine::Ref<UIIngame>(this), handler] {
    if (UIIngame* hud = self.get()) (hud->*handler)();
  });
}

void UIIngame::OnSettingPressed() {
  SetActive(setting, true);
  AudioController::PlayIfLive(SoundKind::button);
}

void UIIngame::OnResetPressed() {
  AudioController::PlayIfLive(SoundKind::button);
  // The restart itself is bound in the scene; here only the interstitial.
  AdsController::ShowAdUnit([] {}, "reload_level", false);
}

void UIIngame::OnConfirmPressed() {
  ActiveValidateBtn(false);
  ActiveRemoveBtn(false);
  AudioController::PlayIfLive(SoundKind::button);
}

void UIIngame::OnReversePressed() {
  AudioController::PlayIfLive(SoundKind::button);
  Tutorial* t = Tutorial::Instance();
  if (!t) return;
  // Pressing remove moves the tutorial on at two steps only: 3 leads to 4, and 5 ends it. At other
  // steps it changes nothing.
  if (t->tutorialIndex == 5) {
    t->ComplteTutorial();
  } else if (t->tutorialIndex == 3) {
    t->ActiveTutorial(4);
  }
}

void UIIngame::OnBonusReversePressed() {
  if (GameManager* gm = GameManager::Instance()) gm->WatchAsToClaimRemoveBonus();
}

void UIIngame::OnBuyReversePressed() {
  if (GameManager* gm = GameManager::Instance()) gm->BuyRemoveBonus();
}

void UIIngame::Show(const engine::Ref<engine::Button>& button, bool active) {
  if (engine::Button* b = button.get()) b->gameObject().SetActive(active);
}

int UIIngame::NormalLevelIndex() {
  const LevelManager* lm = LevelManager::Instance();
  // Without a manager the answer is 0, which counts as an early level for the coin refill.
  return lm ? lm->level : 0;
}

void UIIngame::ActiveNextBtn(bool isActive) {
  Show(btnNextLevel, isActive);
}
void UIIngame::ActiveValidateBtn(bool isActive) {
  Show(btnConfirm, isActive);
}
void UIIngame::ActiveRemoveBtn(bool isActive) {
  Show(btnReverse, isActive);
}

void UIIngame::ShowWarning() {
  SetActive(_warning, true);
}

void UIIngame::ShowWarning(const std::string& why) {
  // Only a text on the warning object itself is changed; without one the warning appears with
  // whatever it already shows.
  if (engine::GameObject* w = _warning.get())
    if (auto* label = w->GetComponent<engine::Text>()) label->text = why;
  SetActive(_warning, true);
}

void UIIngame::OnChangeProgressInGame(float value) {
  if (engine::Image* bar = progress.get()) bar->setFillAmount(value);
  if (engine::RectTransform* p = pointer.get()) {
    glm::vec3 pos = p->transform().localPosition();
    // A straight line between the two heights: with posYBot -200 and posYTop 200, a value of 0.25
    // gives -200 + 400 * 0.25 = -100.
    pos.y = posYBot + (posYTop - posYBot) * value;
    p->transform().setLocalPosition(pos);
  }
  ActiveNextBtn(value >= kNextLevelFrom);
  // The stars need both sprites; with fewer, the bar, pointer and next-level button above are
  // still updated.
  if (starState.size() < 2) return;
  for (size_t i = 0; i < std::size(kStarThresholds) && i < stars.size(); ++i) {
    engine::Image* star = stars[i].get();
    if (!star) continue;
    if (value >= kStarThresholds[i]) {
      // The sprite itself records whether a star is already earned, so sound and bounce come once
      // per crossing and not at every progress event. A jump from 0.2 to 0.6 earns stars 0 and 1
      // in the same call.
      if (star->sprite != starState[1]) {
        star->sprite = starState[1];
        AudioController::PlayIfLive(SoundKind::star);
        // Each new star bounces; one with a burst of its own (the third) bursts too.
        engine::tween::PunchScale(star->transform(), glm::vec3(0.6f), 0.35f, 8, 0.8f);
        if (BurstFx* fx = star->gameObject().GetComponent<BurstFx>()) fx->Play();
      }
    } else {
      // Falling back under the threshold takes the star away, so reaching it again celebrates
      // again.
      star->sprite = starState[0];
    }
  }
}

void UIIngame::UpdateNumReverse() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const int count = gm->numRemoveObject;
  if (engine::Text* label = _numReverseRemain.get()) label->text = std::to_string(count);
  Show(btnBonusNumReverse, count < 1);
  // With no token left on level 4 both refills show; on level 5 the coin one stays hidden, as
  // kLastBuyLevel is 4.
  Show(btnBuyNumReverse, NormalLevelIndex() <= kLastBuyLevel && count < 1);
}

void UIIngame::ActiveBonusReverse() {
  ActiveRemoveBtn(false);
  Show(btnBonusNumReverse, true);
  Show(btnBuyNumReverse, NormalLevelIndex() <= kLastBuyLevel);
}

void UIIngame::OnWatchAdsToClaimReverseNum() {
  ActiveRemoveBtn(true);
  Show(btnBonusNumReverse, false);
  Show(btnBuyNumReverse, false);
  // Comes last so that the actual count has the final word: if it is still below 1, the refill
  // buttons turned off above return.
  UpdateNumReverse();
}

void UIIngame::ActiveFXGutChop() {
  const int n = static_cast<int>(fxGutChop.size());
  const int r = world().random().Range(0, n);
  // One pass turns the chosen effect on and the rest off, so an earlier one does not stay on
  // beside it. With an empty list nothing is switched.
  for (int i = 0; i < n; ++i) SetActive(fxGutChop[static_cast<size_t>(i)], i == r);
  StartCoroutine(IEDisableFX());
}

engine::Task UIIngame::IEDisableFX() {
  co_await engine::WaitForSeconds(kFxSeconds);
  // The chosen index is not kept, so the whole list is switched off.
  for (const auto& fx : fxGutChop) SetActive(fx, false);
}

}  // namespace game
