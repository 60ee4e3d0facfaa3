/*
 * Draws the settings switches and passes their presses on to GameManager, which holds the on and
 * off values. CheckStateButton places each sprite and knob outright from those values, while a
 * press flips one value and moves its knob relative to where it stands. Start therefore draws
 * before it binds the buttons: a knob that began on the wrong side would stay opposite to its
 * sprite after every press. A switch changed elsewhere while the popup exists needs
 * CheckStateButton again.
 */
#include "game/screens/ui_setting.h"

#include "engine/ui/image.h"
#include "game/flow/game_manager.h"
#include "game/screens/button_sound.h"

namespace game {

void UISetting::Reflect(engine::TypeBuilder<UISetting>& t) {
  t.Field("_btnClose", &UISetting::_btnClose)
      .Field("_btnSound", &UISetting::_btnSound)
      .Field("_btnMusic", &UISetting::_btnMusic)
      .Field("_btnHaptic", &UISetting::_btnHaptic)
      .Field("_pointSound", &UISetting::_pointSound)
      .Field("_pointMusic", &UISetting::_pointMusic)
      .Field("_pointHaptic", &UISetting::_pointHaptic)
      .Field("_onOffSprite", &UISetting::_onOffSprite)
      .Field("_localPosisionPoint", &UISetting::_localPosisionPoint)
      .Method("CheckStateButton", &UISetting::CheckStateButton)
      .Method("TurnOnOffSound", &UISetting::TurnOnOffSound)
      .Method("TurnOnOffMusic", &UISetting::TurnOnOffMusic)
      .Method("TurnOnOffHaptic", &UISetting::TurnOnOffHaptic);
}

void UISetting::Start() {
  CheckStateButton();
  // Handlers hold the popup weakly: a button may outlive it.
  engine::Ref<UISetting> self(this);
  // The sound call comes before the flip, so it is made while the old setting still holds.
  auto listen = [this, &self](const engine::Ref<engine::Button>& button, void (UISetting::*press)()) {
    if (engine::Button* b = button.get())
      connections += b->onClick.Connect([self, press] {
        PlayButtonSound();
        if (UISetting* s = self.get()) (s->*press)();
      });
  };
  if (engine::Button* close = _btnClose.get())
    connections += close->onClick.Connect([self] {
      PlayButtonSound();
      if (UISetting* s = self.get()) s->gameObject().SetActive(false);
    });
  listen(_btnSound, &UISetting::TurnOnOffSound);
  listen(_btnMusic, &UISetting::TurnOnOffMusic);
  listen(_btnHaptic, &UISetting::TurnOnOffHaptic);
}

// Without a game manager the switches keep the look the scene gave them.
void UISetting::CheckStateButton() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return;
  Draw(_btnSound, _pointSound, gm->isSoundOn);
  Draw(_btnMusic, _pointMusic, gm->isMusicOn);
  Draw(_btnHaptic, _pointHaptic, gm->isHapticOn);
}

// The sprite follows the value the flip returns. Without a game manager neither sprite nor knob
// changes, so the two stay matched.
void UISetting::TurnOnOffSound() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  ShowSprite(_btnSound, gm->TurnOnOffSound());
  MirrorKnob(_pointSound);
}

void UISetting::TurnOnOffMusic() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  ShowSprite(_btnMusic, gm->TurnOnOffMusic());
  MirrorKnob(_pointMusic);
}

void UISetting::TurnOnOffHaptic() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  ShowSprite(_btnHaptic, gm->TurnOnOffHaptic());
  MirrorKnob(_pointHaptic);
}

// Repeating this with the same value changes nothing, unlike MirrorKnob. With _localPosisionPoint
// at x 40 the knob goes to 40 for on and -40 for off.
void UISetting::Draw(const engine::Ref<engine::Button>& button,
                     const engine::Ref<engine::RectTransform>& knob, bool on) {
  ShowSprite(button, on);
  if (engine::RectTransform* k = knob.get()) {
    glm::vec3 at = _localPosisionPoint;
    if (!on) at.x = -at.x;
    k->transform().setLocalPosition(at);
  }
}

void UISetting::ShowSprite(const engine::Ref<engine::Button>& button, bool on) {
  engine::Button* b = button.get();
  if (!b) return;
  engine::Image* image = b->gameObject().GetComponent<engine::Image>();
  const size_t index = on ? 1 : 0;
  // A sprite list too short for the state leaves the image as it was.
  if (image && index < _onOffSprite.size()) image->sprite = _onOffSprite[index];
}

// Mirrors around local x 0, so two calls bring the knob back: 40, -40, 40. The other axes are
// kept.
void UISetting::MirrorKnob(const engine::Ref<engine::RectTransform>& knob) {
  if (engine::RectTransform* k = knob.get()) {
    glm::vec3 at = k->transform().localPosition();
    at.x = -at.x;
    k->transform().setLocalPosition(at);
  }
}

}  // namespace game
