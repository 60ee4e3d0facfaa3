/*
 * Works out where a widget lies on screen by walking from its object up to the nearest canvas, or
 * to the whole screen if there is none. FrameOf does this recursively, composing each level's
 * transform onto its parent's, and the rectangle, corner and point queries all read its result.
 * Nothing is cached here, so every query repeats the walk and sees current values.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

glm::vec2 RectTransform::anchoredPosition() const {
  return glm::vec2(transform().localPosition());
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
  const glm::vec3 old = transform().localPosition();
  // Keeps z, which the 2D layout does not use.
  transform().setLocalPosition({p.x, p.y, old.z});
}

namespace {

// The screen seen by a tree without a canvas.
RectTransform::Frame ScreenFrame(const World& world) {
  const glm::vec2 screen(world.screenSize());
  return {Affine2{}, Rect{0.f, 0.f, screen.x, screen.y}};
}

// The x and y axes of a rotation, seen from the front: exact for rotations
// about z, a projection otherwise.
glm::mat2 PlanarRotation(const glm::quat& q) {
  const glm::vec3 x = q * glm::vec3(1, 0, 0);
  const glm::vec3 y = q * glm::vec3(0, 1, 0);
  return glm::mat2(glm::vec2(x), glm::vec2(y));
}

}  // namespace

RectTransform::Frame RectTransform::FrameOf(const GameObject& object) {
  // A canvas ends the walk: its own parents and RectTransform are ignored. With a 1920x1080 pixel
  // rectangle and scale 2, children lay out in 960x540 units.
  if (const Canvas* c = object.GetComponent<Canvas>()) {
    const float s = c->scaleFactor();
    const glm::vec2 units = c->pixelRect().size() / s;
    return {Affine2{glm::mat2(s), glm::vec2(0.f)}, Rect{0.f, 0.f, units.x, units.y}};
  }
  const Transform* parentTransform = object.transform().parent();
  const Frame parent = parentTransform ? FrameOf(parentTransform->gameObject()) : ScreenFrame(object.world());

  const RectTransform* rt = object.GetComponent<RectTransform>();
  // Without a RectTransform, these defaults fill the parent's rectangle, so plain objects in
  // between pass their area on.
  const glm::vec2 anchorMin = rt ? rt->anchorMin : glm::vec2(0.f);
  const glm::vec2 anchorMax = rt ? rt->anchorMax : glm::vec2(1.f);
  const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
  const glm::vec2 sizeDelta = rt ? rt->sizeDelta : glm::vec2(0.f);

  const glm::vec2 lo = parent.rect.min() + anchorMin * parent.rect.size();
  const glm::vec2 hi = parent.rect.min() + anchorMax * parent.rect.size();
  // For a parent 200 wide with anchors 0 and 1, a sizeDelta of -20 gives 180.
  const glm::vec2 size = hi - lo + sizeDelta;
  const glm::vec2 reference = lo + (hi - lo) * pivot;

  const Transform& t = object.transform();
  const glm::vec3 scale = t.localScale();
  const Affine2 local{PlanarRotation(t.localRotation()) * glm::mat2(scale.x, 0.f, 0.f, scale.y),
                      reference + glm::vec2(t.localPosition())};
  // The local origin is the pivot, so rotation and scale turn about it: width 180 with pivot 0.5
  // starts at x = -90.
  return {parent.toScreen * local, Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
}

Rect RectTransform::rect() const {
  return FrameOf(gameObject()).rect;
}

Quad RectTransform::GetWorldCorners() const {
  const Frame f = FrameOf(gameObject());
  Quad q = Quad::FromRect(f.rect);
  for (glm::vec2& c : q.corners) c = f.toScreen(c);
  return q;
}

Rect RectTransform::GetWorldRect() const {
  return GetWorldCorners().Bounds();
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
  return FrameOf(gameObject()).toScreen(local);
}

Canvas* RectTransform::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

}  // namespace engine
