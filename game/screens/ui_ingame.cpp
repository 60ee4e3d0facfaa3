#include "game/screens/ui_ingame.h"

#include "game/flow/tutorial.h"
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
      .Field("setting", &UIIngame::setting)
      .Field("fxGutChop", &UIIngame::fxGutChop)
      .Field("_warning", &UIIngame::_warning)
      .Method("ShowWarning", &UIIngame::ShowWarning);
}

void UIIngame::Awake() {
  // The first HUD keeps the slot; a later one is left alone.
  if (!instance_) instance_ = this;
}

void UIIngame::OnEnable() {
  ActiveNextBtn(false);
  ActiveValidateBtn(false);
  ActiveRemoveBtn(false);
  if (Tutorial* t = Tutorial::Instance()) t->ActiveTutorial(0);
}

void UIIngame::Start() {
  if (engine::Button* b = btnReverse.get())
    b->onClick.AddListener([self = engine::Ref<UIIngame>(this)] {
      if (UIIngame* hud = self.get()) hud->OnReversePressed();
    });
}

void UIIngame::OnReversePressed() {
  if (AudioController* audio = AudioController::Instance()) audio->PlaySound(SoundKind::button);
  Tutorial* t = Tutorial::Instance();
  if (!t) return;
  if (t->tutorialIndex == 5) {
    t->ComplteTutorial();
  } else if (t->tutorialIndex == 3) {
    t->ActiveTutorial(4);
  }
}

void UIIngame::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

void UIIngame::Show(const engine::Ref<engine::Button>& button, bool active) {
  if (engine::Button* b = button.get()) b->gameObject().SetActive(active);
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
  if (engine::GameObject* w = _warning.get()) w->SetActive(true);
}

}  // namespace game
