// The settings popup that the lobby and the in-game HUD open: the sound,
// music and haptic switches, each a button whose sprite shows on or off and a
// knob that sits at _localPosisionPoint when on and at its mirror (x negated)
// when off, and a close button. The switches themselves live in GameManager;
// the popup only flips and draws them.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace game {

class UISetting : public engine::Component {
 public:
  // Set in the scene.
  engine::Ref<engine::Button> _btnClose;
  engine::Ref<engine::Button> _btnSound;
  engine::Ref<engine::Button> _btnMusic;
  engine::Ref<engine::Button> _btnHaptic;
  engine::Ref<engine::RectTransform> _pointSound;
  engine::Ref<engine::RectTransform> _pointMusic;
  engine::Ref<engine::RectTransform> _pointHaptic;
  // 0: off, 1: on.
  std::vector<std::shared_ptr<const engine::Sprite>> _onOffSprite;
  glm::vec3 _localPosisionPoint{0.f};

  static void Reflect(engine::TypeBuilder<UISetting>& t);

  // Draws the three switches from GameManager.
  void CheckStateButton();
  // Flip one switch through GameManager, then show its new state and mirror
  // its knob from where it stands.
  void TurnOnOffSound();
  void TurnOnOffMusic();
  void TurnOnOffHaptic();

 protected:
  // Draws the switches once and installs the press handlers.
  void Start() override;

 private:
  void Draw(const engine::Ref<engine::Button>& button, const engine::Ref<engine::RectTransform>& knob,
            bool on);
  void ShowSprite(const engine::Ref<engine::Button>& button, bool on);
  static void MirrorKnob(const engine::Ref<engine::RectTransform>& knob);
};

}  // namespace game
