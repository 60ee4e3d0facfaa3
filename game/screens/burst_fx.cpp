/*
 * Simulates a burst in the widget's own plane: Play makes one child image per piece and gives it a
 * random speed, spin and life, and Update moves, turns, scales and fades it until its life is
 * over. The pieces_ list is the shared state, where each entry pairs a piece's motion with a
 * reference to its object. Playing again appends to that list, and disabling the component empties
 * it.
 */
#include "game/screens/burst_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

void BurstFx::Reflect(engine::TypeBuilder<BurstFx>& t) {
  t.Field("kind", &BurstFx::kind)
      .Field("count", &BurstFx::count)
      .Field("speed", &BurstFx::speed)
      .Field("gravity", &BurstFx::gravity)
      .Field("lifetime", &BurstFx::lifetime)
      .Field("pieceSize", &BurstFx::pieceSize)
      .Field("sprite", &BurstFx::sprite)
      .Field("colors", &BurstFx::colors)
      .Field("playOnEnable", &BurstFx::playOnEnable)
      .Method("Play", &BurstFx::Play);
}

void BurstFx::OnEnable() {
  if (playOnEnable) Play();
}

void BurstFx::OnDisable() {
  Clear();
}

void BurstFx::Play() {
  // Its own numbers: a burst leaves the game's random sequence as it was.
  engine::Random& random = random_;
  const bool sparkles = kind == Kind::Sparkles;
  for (int i = 0; i < std::max(count, 0); ++i) {
    Piece p;
    engine::GameObject* o = world().CreateObject("Piece", &transform());
    o->setLayer(gameObject().layer());
    auto* rt = o->AddComponent<engine::RectTransform>();
    // Sparkles are square stars; confetti little strips.
    p.size = pieceSize * random.Range(0.7f, 1.3f);
    // A confetti piece of size 16 is 16 wide and 9.6 high.
    rt->sizeDelta = sparkles ? glm::vec2(p.size) : glm::vec2(p.size, p.size * 0.6f);
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    // The pieces are decoration, so they must not catch touches meant for the widgets under them.
    image->raycastTarget = false;
    // White stands in for an empty colour list, which has no element to index.
    p.color = colors.empty() ? engine::Color{1.f, 1.f, 1.f, 1.f}
                             : colors[static_cast<size_t>(random.Range(0, static_cast<int>(colors.size())))];
    image->color = p.color;
    // Out in every direction, a little more upwards for confetti.
    const float angle = random.Range(0.f, 6.2831853f);
    const float v = speed * random.Range(0.45f, 1.f);
    p.velocity =
        glm::vec2(std::cos(angle), std::sin(angle)) * v + glm::vec2(0.f, sparkles ? 0.f : speed * 0.35f);
    p.angle = random.Range(0.f, 360.f);
    p.spin = random.Range(-540.f, 540.f);
    p.life = lifetime * random.Range(0.7f, 1.f);
    p.object = o;
    o->transform().setLocalEulerAngles({0.f, 0.f, p.angle});
    o->transform().setLocalScale(glm::vec3(sparkles ? 0.2f : 1.f));
    pieces_.push_back(std::move(p));
  }
}

void BurstFx::Update() {
  const float dt = world().time().deltaTime();
  const bool sparkles = kind == Kind::Sparkles;
  for (Piece& p : pieces_) {
    engine::GameObject* o = p.object.get();
    // The object may have been destroyed elsewhere, for example with its parent; the entry is
    // skipped here and dropped after the loop.
    if (!o) continue;
    p.age += dt;
    // Runs from 0 at birth to 1 at the end of life; the floor on life keeps a lifetime of zero
    // from dividing by zero.
    const float u = std::clamp(p.age / std::max(p.life, 1e-3f), 0.f, 1.f);
    if (sparkles) {
      // A power of dt makes the slowing independent of frame rate: after one second 4 % of the
      // speed is left, however many frames that took.
      p.velocity *= std::pow(0.04f, dt);  // they slow to a stop and twinkle out
    } else {
      p.velocity.y -= gravity * dt;
      p.velocity.x *= std::pow(0.5f, dt);
    }
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    o->transform().setLocalPosition({p.position.x, p.position.y, 0.f});
    o->transform().setLocalEulerAngles({0.f, 0.f, p.angle});
    if (sparkles) {
      // Grow in, then shrink away.
      const float s = u < 0.25f ? u / 0.25f : 1.f - (u - 0.25f) / 0.75f;
      o->transform().setLocalScale(glm::vec3(0.2f + 0.8f * s));
    } else {
      // Confetti turns over as it falls: its height swings.
      o->transform().setLocalScale({1.f, std::abs(std::cos(p.angle * 0.05f)) * 0.8f + 0.2f, 1.f});
    }
    if (auto* image = o->GetComponent<engine::Image>()) {
      image->color = p.color;
      // Full opacity until 70 % of the life has passed, then a straight fade: at u = 0.85 half is
      // left.
      image->color.a = p.color.a * (u < 0.7f ? 1.f : 1.f - (u - 0.7f) / 0.3f);
    }
    if (u >= 1.f) {
      world().Destroy(o);
      p.object.reset();
    }
  }
  // Ended pieces are removed after the loop, since erasing inside it would invalidate the
  // iteration.
  std::erase_if(pieces_, [](const Piece& p) { return !p.object; });
}

void BurstFx::Clear() {
  for (Piece& p : pieces_)
    if (engine::GameObject* o = p.object.get()) world().Destroy(o);
  pieces_.clear();
}

}  // namespace game
