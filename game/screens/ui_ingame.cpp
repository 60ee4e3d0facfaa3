#include "game/screens/ui_ingame.h"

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
