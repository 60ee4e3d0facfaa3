/*
 * Builds the four corners of the collider: a widget's go through its rectangle's frame into screen
 * pixels, any other object's through its transform into the world's x and y.
 */
#include "engine/ui/box_collider_2d.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Quad BoxCollider2D::WorldShape() const {
  if (gameObject().GetComponent<RectTransform>()) {
    const RectTransform::Frame f = RectTransform::FrameOf(gameObject());
    Rect local = size == glm::vec2(0.f) ? f.rect : Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    local.x += offset.x;
    local.y += offset.y;
    Quad q = Quad::FromRect(local);
    for (glm::vec2& c : q.corners) c = f.toScreen(c);
    return q;
  }
  const Transform& t = transform();
  // There is no fallback here: a zero size puts all four corners on the offset point.
  Quad q = Quad::FromRect({offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, size.x, size.y});
  for (glm::vec2& c : q.corners) c = glm::vec2(t.TransformPoint(glm::vec3(c, 0.f)));
  return q;
}

}  // namespace engine
