// The in-game HUD: completion bar with its pointer and stars, the validate /
// remove / next / reset / settings buttons, the remove-token counter with its
// two refills, the height warning and the line effect. Placement code
// switches its buttons through the live instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace game {

class LevelManager;

class UIIngame : public engine::Component {
 public:
  // Star i is earned from kStarThresholds[i] on (greater or equal).
  static constexpr float kStarThresholds[3] = {0.25f, 0.5f, 1.f};
  // The next-level button is offered from the first star on.
  static constexpr float kNextLevelFrom = 0.25f;
  // The coin refill is offered on normal levels 0..kLastBuyLevel only.
  static constexpr int kLastBuyLevel = 4;
  // How long a line effect plays.
  static constexpr float kFxSeconds = 1.f;

  // Set in the scene.
  engine::Ref<engine::Button> btnNextLevel;
  engine::Ref<engine::Button> btnReset;
  engine::Ref<engine::Button> btnSetting;
  engine::Ref<engine::Button> btnConfirm;
  engine::Ref<engine::Button> btnReverse;
  engine::Ref<engine::Button> btnBonusNumReverse;
  engine::Ref<engine::Button> btnBuyNumReverse;
  engine::Ref<engine::Text> _numReverseRemain;
  engine::Ref<engine::Image> progress;
  std::vector<engine::Ref<engine::Image>> stars;
  // 0: empty star, 1: earned star.
  std::vector<std::shared_ptr<const engine::Sprite>> starState;
  engine::Ref<engine::GameObject> setting;
  engine::Ref<engine::RectTransform> pointer;
  float posYBot = 0.f;
  float posYTop = 0.f;
  std::vector<engine::Ref<engine::GameObject>> fxGutChop;
  engine::Ref<engine::GameObject> _warning;
  // Shown while the controller is in removing mode: strokes then take items
  // out and place none, until a tray is chosen, the remove button is pressed
  // again (with a token) or the basket is validated.
  engine::Ref<engine::GameObject> _removingMode;

  // The live HUD (the first one to wake), or null.
  static UIIngame* instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<UIIngame>& t);

  void ActiveNextBtn(bool isActive);
  void ActiveValidateBtn(bool isActive);
  void ActiveRemoveBtn(bool isActive);
  void ShowWarning();
  // The warning with its text set to `why`: why a drop placed nothing.
  void ShowWarning(const std::string& why);
  // Turns on one randomly chosen effect object; all go off kFxSeconds later.
  void ActiveFXGutChop();

  // Bar fill, pointer height, next-level button and stars for `progress`
  // (0..1); each star sounds once when it is earned.
  void OnChangeProgressInGame(float progress);
  // The token count and the two refill buttons.
  void UpdateNumReverse();
  void OnSetRemoveState() { UpdateNumReverse(); }
  // Tokens ran out: remove off, refills on (coins only on early levels).
  void ActiveBonusReverse();
  // Tokens refilled: remove on, refills off, count redrawn.
  void OnWatchAdsToClaimReverseNum();
  // The removing-mode notice on or off.
  void ShowRemovingMode(bool isRemoving);

 protected:
  void Awake() override;
  // Hides the basket buttons, empties the bar, follows the line effect and
  // reports the tutorial's first step.
  void OnEnable() override;
  void OnDisable() override;
  // Installs the press handlers, draws the tokens and follows the token and
  // completion events (also while hidden).
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSettingPressed();
  void OnResetPressed();
  void OnConfirmPressed();
  void OnReversePressed();
  void OnBonusReversePressed();
  void OnBuyReversePressed();
  void Listen(const engine::Ref<engine::Button>& button, void (UIIngame::*handler)());
  engine::Task IEDisableFX();
  static void Show(const engine::Ref<engine::Button>& button, bool active);
  static int NormalLevelIndex();

  static inline engine::InstanceSlot<UIIngame, engine::SecondInstance::KeepFirst> instance_;
  engine::ConnectionList whileEnabled_;  // cleared when disabled
};

}  // namespace game
