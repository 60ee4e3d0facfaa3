/*
 * Shows the welcome-back reward and pays it through one of two claims. Start copies the pending
 * minutes into totalMinute, which both the labels and Amount work from, so the offer does not
 * shrink while the popup stays open. Both buttons end in Claim, the ad button only once its reward
 * arrives, and Claim clears totalMinute so that a later call finds nothing to pay.
 */
#include "game/screens/ui_welcome.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/flow/game_manager.h"
#include "game/platform/platform.h"
#include "game/screens/button_sound.h"
#include "game/screens/welcome_tracker.h"
#include "game/services/ads_controller.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}
}  // namespace

void UIWelcome::Reflect(engine::TypeBuilder<UIWelcome>& t) {
  t.Field("btnClaim", &UIWelcome::btnClaim)
      .Field("btnClaimAds", &UIWelcome::btnClaimAds)
      .Field("txtMoney", &UIWelcome::txtMoney)
      .Field("txtMoneyX3", &UIWelcome::txtMoneyX3);
}

// Trailing zeros are dropped, so 90.0 gives "90". The buffer has room for 15 digits with sign,
// point and exponent.
std::string UIWelcome::FormatMinutes(double minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", minutes);
  return text;
}

int UIWelcome::Amount() const {
  // Written as a negation so that NaN also pays nothing. A moment already past gives negative
  // minutes and ends here too.
  if (!(totalMinute > 1.0)) return 0;
  // totalMinute is capped, so the whole minutes fit an int with room for x3.
  return static_cast<int>(
      std::trunc(std::min(totalMinute, static_cast<double>(WelcomeTracker::kMaxRewardMinutes))));
}

void UIWelcome::Start() {
  if (const Platform* p = Platform::Of(world())) {
    if (const auto minutes = WelcomeTracker::MinutesToWelcome(*p)) {
      totalMinute = *minutes;
      if (totalMinute > 1.0) {
        Show(txtMoney, FormatMinutes(totalMinute));
        Show(txtMoneyX3, FormatMinutes(totalMinute * 3.0));
      }
    }
  }
  engine::Ref<UIWelcome> self(this);
  if (engine::Button* b = btnClaim.get())
    connections += b->onClick.Connect([self] {
      if (UIWelcome* w = self.get()) w->OnClaim();
    });
  if (engine::Button* b = btnClaimAds.get())
    connections += b->onClick.Connect([self] {
      if (UIWelcome* w = self.get()) w->OnClaimAds();
    });
}

void UIWelcome::OnClaim() {
  Claim(1);
}

void UIWelcome::OnClaimAds() {
  engine::Ref<UIWelcome> self(this);
  AdsController::ShowRewardVideo(
      [self] {
        // A reward that comes back after the popup closed pays nothing.
        if (UIWelcome* w = self.get(); w && w->isActiveAndEnabled()) w->Claim(3);
      },
      "welcome_back");
}

// The factor applies after the fraction is cut: 90.5 minutes pay 90, or 270 with factor 3.
void UIWelcome::Claim(int factor) {
  // Read before totalMinute is cleared below, or the claim would pay 0.
  const int amount = Amount();
  // Consumed before it is paid: a crash in between loses the reward rather
  // than paying it twice.
  if (const Platform* p = Platform::Of(world())) WelcomeTracker::Consume(*p);
  totalMinute = 0.0;
  Show(txtMoney, "0");
  Show(txtMoneyX3, "0");
  if (GameManager* gm = GameManager::Instance()) gm->AddMoney(amount * factor);
  gameObject().SetActive(false);
  PlayButtonSound();
}

}  // namespace game
