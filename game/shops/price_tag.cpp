/*
 * Greys a coin button and names the shortfall when the balance is too low, and answers a tap in
 * that state with a shake that dies away. Refresh draws the look from Missing() and is reached
 * from the money signal, a tap, the first start, later enables and the end of a shake. refuseLeft_
 * is the timer they share: while it is above zero Refresh leaves the label's colour alone and
 * Update swings the button around restAt_.
 */
#include "game/shops/price_tag.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/callback_manager.h"
#include "game/flow/game_manager.h"
#include "game/services/audio_controller.h"

namespace game {

namespace {
constexpr float kRefuseSeconds = 0.4f;
constexpr float kShakeAmplitude = 8.f;  // canvas units, side to side
constexpr float kShakeRate = 50.f;      // radians per second
const engine::Color kShortFace{0.73f, 0.75f, 0.79f, 1.f};
const engine::Color kShortText{0.35f, 0.31f, 0.29f, 1.f};
const engine::Color kRefusedText{0.93f, 0.25f, 0.25f, 1.f};
}  // namespace

void PriceTag::Reflect(engine::TypeBuilder<PriceTag>& t) {
  t.Field("price", &PriceTag::price)
      .Field("face", &PriceTag::face)
      .Field("shortLabel", &PriceTag::shortLabel);
}

int PriceTag::Missing() const {
  GameManager* gm = GameManager::Instance();
  const int balance = gm ? gm->Money() : 0;
  return std::max(0, price - balance);
}

void PriceTag::Awake() {
  if (const engine::Image* image = face.get()) faceColour_ = image->color;
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->onClick.AddListener([self = engine::Ref<PriceTag>(this)] {
      if (PriceTag* p = self.get()) p->OnTap();
    });
}

void PriceTag::Start() {
  started_ = true;
  // Read once. Each shake is offset from this point and ends on it, so code that moves the button
  // later has to update it as well.
  restAt_ = transform().localPosition();
  Refresh();
}

void PriceTag::OnEnable() {
  whileEnabled_ += CallbackManager::OnMoneyChanged.Connect(this, &PriceTag::OnMoneyChanged);
  // Before the first frame the wallet may not be read yet; Start draws it.
  if (started_) Refresh();
}

void PriceTag::OnDisable() {
  whileEnabled_.Clear();
  // Update stops while disabled, so a shake cut short here would leave the button off its place.
  // The label's colour is put right by the Refresh of the next OnEnable.
  if (refuseLeft_ > 0.f) {
    refuseLeft_ = 0.f;
    transform().setLocalPosition(restAt_);
  }
}

void PriceTag::Refresh() {
  const int missing = Missing();
  if (engine::Image* image = face.get()) image->color = missing > 0 ? kShortFace : faceColour_;
  if (engine::Text* label = shortLabel.get()) {
    label->text = missing > 0 ? "need " + std::to_string(missing) + " more" : std::string();
    if (refuseLeft_ <= 0.f) label->color = kShortText;
  }
}

void PriceTag::OnTap() {
  Refresh();
  if (Missing() == 0) return;
  // A tap during a shake starts the full time again.
  refuseLeft_ = kRefuseSeconds;
  if (engine::Text* label = shortLabel.get()) label->color = kRefusedText;
  AudioController::PlayIfLive(SoundKind::refuse);
}

void PriceTag::Update() {
  if (refuseLeft_ <= 0.f) return;
  refuseLeft_ = std::max(0.f, refuseLeft_ - world().time().deltaTime());
  const float t = kRefuseSeconds - refuseLeft_;
  // The swing shrinks in step with the time left. Halfway, with 0.2 s left, the reach is 8 * 0.5 =
  // 4 units and sin(0.2 * 50) is about -0.54, so the offset is about -2.2.
  const float swing = kShakeAmplitude * (refuseLeft_ / kRefuseSeconds) * std::sin(t * kShakeRate);
  transform().setLocalPosition(restAt_ + glm::vec3(swing, 0.f, 0.f));
  // std::max has clamped the timer to exactly 0, so the equality test is met on the last step.
  // Only now can Refresh turn the red label back.
  if (refuseLeft_ == 0.f) {
    transform().setLocalPosition(restAt_);
    Refresh();
  }
}

}  // namespace game
