/*
 * Plays the badge's unlock as a coroutine over tweens, and can put the badge back to rest at any
 * moment. The original scales are captured once and serve as the base for both, so repeated plays
 * don't drift. Play goes through Rest first, which stops a reveal still under way, and Update
 * turns the rays on its own, apart from the coroutine.
 */
#include "game/screens/badge_reveal.h"

#include "engine/tween/tween.h"
#include "game/services/audio_controller.h"

namespace game {

void BadgeReveal::Reflect(engine::TypeBuilder<BadgeReveal>& t) {
  t.Field("padlock", &BadgeReveal::padlock)
      .Field("rays", &BadgeReveal::rays)
      .Field("caption", &BadgeReveal::caption)
      .Field("sparkles", &BadgeReveal::sparkles)
      .Field("lockedCaption", &BadgeReveal::lockedCaption)
      .Field("unlockedCaption", &BadgeReveal::unlockedCaption)
      .Field("delay", &BadgeReveal::delay)
      .Method("Play", &BadgeReveal::Play)
      .Method("Rest", &BadgeReveal::Rest);
}

void BadgeReveal::Awake() {
  Capture();
}

void BadgeReveal::Capture() {
  // Read once, before anything of the reveal has moved them (the screen that
  // plays it may do so before this object's own first hook).
  if (captured_) return;
  captured_ = true;
  scale_ = transform().localScale();
  if (padlock) padlockScale_ = padlock->transform().localScale();
}

// The coroutine and the tweens are stopped before the scales are written; otherwise a running one
// could overwrite them on a later frame.
void BadgeReveal::Rest() {
  Capture();
  StopAllCoroutines();
  engine::tween::Kill(transform());
  transform().setLocalScale(scale_);
  revealed_ = false;
  if (engine::GameObject* p = padlock.get()) {
    engine::tween::Kill(p->transform());
    p->transform().setLocalScale(padlockScale_);
    p->SetActive(true);
  }
  if (engine::Image* r = rays.get()) r->gameObject().SetActive(false);
  if (engine::Text* c = caption.get()) c->text = lockedCaption;
}

void BadgeReveal::Play() {
  Rest();
  StartCoroutine(Reveal());
}

engine::Task BadgeReveal::Reveal() {
  co_await engine::WaitForSeconds(delay);
  // The padlock swells, then shrinks away.
  if (engine::GameObject* p = padlock.get()) {
    engine::tween::Scale(p->transform(), padlockScale_ * 1.35f, 0.12f);
    co_await engine::WaitForSeconds(0.12);
    // The reference is read again after each wait, since the padlock may have been destroyed in
    // the meantime.
    if (engine::GameObject* q = padlock.get()) engine::tween::Scale(q->transform(), glm::vec3(0.f), 0.18f);
    co_await engine::WaitForSeconds(0.18);
    if (engine::GameObject* q = padlock.get()) q->SetActive(false);
  }
  // With the default delay this comes about 2 seconds after Play: 1.7 of delay, then 0.12 and 0.18
  // for the padlock. Without a padlock those two waits are skipped.
  revealed_ = true;
  if (engine::Image* r = rays.get()) {
    r->gameObject().SetActive(true);
    r->transform().setLocalScale(glm::vec3(0.2f));
    engine::tween::Scale(r->transform(), glm::vec3(1.f), 0.35f).SetEase(engine::Ease::OutBack);
  }
  engine::tween::PunchScale(transform(), scale_ * 0.3f, 0.5f, 6, 0.6f);
  if (BurstFx* s = sparkles.get()) s->Play();
  if (engine::Text* c = caption.get()) c->text = unlockedCaption;
  AudioController::PlayIfLive(SoundKind::bonus);
}

void BadgeReveal::Update() {
  engine::Image* r = rays.get();
  if (!r || !r->gameObject().activeInHierarchy()) return;
  glm::vec3 euler = r->transform().localEulerAngles();
  // Unscaled time keeps the rays turning while game time is slowed or paused. At 35 degrees a
  // second a full turn takes a little over 10 seconds.
  euler.z += 35.f * world().time().unscaledDeltaTime();
  r->transform().setLocalEulerAngles(euler);
}

}  // namespace game
