/*
 * Fills a card with a sprite and text, pops it in and hides it again after `seconds`. Callers use
 * the static ShowIn, which looks the component up in the world and does nothing when there is
 * none.
 */
#include "game/shops/unlock_reveal.h"

#include "engine/tween/tween.h"

namespace game {

void UnlockReveal::Reflect(engine::TypeBuilder<UnlockReveal>& t) {
  t.Field("card", &UnlockReveal::card)
      .Field("picture", &UnlockReveal::picture)
      .Field("title", &UnlockReveal::title)
      .Field("caption", &UnlockReveal::caption)
      .Field("seconds", &UnlockReveal::seconds);
}

UnlockReveal* UnlockReveal::Of(engine::World& world) {
  return world.FindObjectOfType<UnlockReveal>();
}

void UnlockReveal::ShowIn(engine::World& world, std::shared_ptr<const engine::Sprite> sprite,
                          const std::string& what) {
  if (UnlockReveal* r = Of(world)) r->Show(std::move(sprite), what);
}

bool UnlockReveal::shown() const {
  const engine::GameObject* c = card.get();
  return c && c->activeInHierarchy();
}

void UnlockReveal::Show(std::shared_ptr<const engine::Sprite> sprite, const std::string& what) {
  engine::GameObject* c = card.get();
  if (!c) return;
  // Only the card is required; a missing picture, title or caption just leaves its part unfilled.
  if (engine::Image* p = picture.get()) p->sprite = std::move(sprite);
  if (engine::Text* t = title.get()) t->text = "You got it!";
  if (engine::Text* t = caption.get()) t->text = what;
  // A second unlock while one shows starts the card afresh.
  StopAllCoroutines();
  c->SetActive(true);
  // Ends a pop-in still running from the previous unlock, so that two tweens do not drive the same
  // scale.
  engine::tween::Kill(c->transform());
  c->transform().setLocalScale(glm::vec3(0.6f, 0.6f, 1.f));
  engine::tween::Scale(c->transform(), glm::vec3(1.f), 0.25f).SetEase(engine::Ease::OutBack);
  StartCoroutine(IEHide());
}

engine::Task UnlockReveal::IEHide() {
  co_await engine::WaitForSeconds(seconds);
  // Looked up again, since the card may have gone during the wait.
  if (engine::GameObject* c = card.get()) c->SetActive(false);
}

}  // namespace game
