// The welcome-back popup: pays the whole minutes from now to the stored
// welcome moment in coins, or three times as many after a rewarded video.
// The moment is read once, before the popup's first frame; a claim consumes
// it, so neither a second opening nor a second run pays it again.
#pragma once

#include <string>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class UIWelcome : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::Button> btnClaim;
  engine::Ref<engine::Button> btnClaimAds;
  engine::Ref<engine::Text> txtMoney;
  engine::Ref<engine::Text> txtMoneyX3;
  // Minutes from now to the stored welcome moment when the popup first
  // showed (at most WelcomeTracker::kMaxRewardMinutes); 0 without one, and
  // once claimed.
  double totalMinute = 0.0;

  static void Reflect(engine::TypeBuilder<UIWelcome>& t);

  // What the plain claim pays: the whole minutes of totalMinute, nothing when
  // they are 1 or less (a popup shown without a due moment).
  int Amount() const;

  // "90.5", "271.5": the number with its fraction, up to 15 significant
  // digits.
  static std::string FormatMinutes(double minutes);

 protected:
  // Reads the moment, fills the labels and installs the two claims.
  void Start() override;

 private:
  void OnClaim();
  void OnClaimAds();
  // Consumes the moment, then pays `factor` times the amount and closes.
  void Claim(int factor);
};

}  // namespace game
