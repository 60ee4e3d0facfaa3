// The in-game HUD: completion bar and stars, the validate / remove / next /
// reset / settings buttons, the remove-token counter with its two refills,
// the height warning and the line effect. Placement code switches its
// buttons through the live instance.
#pragma once

#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/button.h"

namespace game {

class UIIngame : public engine::Component {
 public:
  engine::Ref<engine::Button> btnNextLevel;
  engine::Ref<engine::Button> btnReset;
  engine::Ref<engine::Button> btnSetting;
  engine::Ref<engine::Button> btnConfirm;
  engine::Ref<engine::Button> btnReverse;
  engine::Ref<engine::Button> btnBonusNumReverse;
  engine::Ref<engine::Button> btnBuyNumReverse;
  engine::Ref<engine::GameObject> setting;
  std::vector<engine::Ref<engine::GameObject>> fxGutChop;
  engine::Ref<engine::GameObject> _warning;

  // The live HUD (the first one to wake), or null.
  static UIIngame* instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<UIIngame>& t);

  void ActiveNextBtn(bool isActive);
  void ActiveValidateBtn(bool isActive);
  void ActiveRemoveBtn(bool isActive);
  void ShowWarning();

 protected:
  void Awake() override;
  // Hides the basket buttons and reports the tutorial's first step.
  void OnEnable() override;
  // Installs the remove button's own press handler (sound and tutorial).
  void Start() override;
  void OnDestroy() override;

 private:
  void OnReversePressed();
  static void Show(const engine::Ref<engine::Button>& button, bool active);

  static inline engine::Ref<UIIngame> instance_;
};

}  // namespace game
