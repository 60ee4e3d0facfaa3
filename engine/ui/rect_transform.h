// The placement of a widget inside its parent's rectangle.
//
// The anchors pick a point or a stretch of the parent rectangle, sizeDelta
// adds to the anchored stretch, and the pivot is the point of the widget that
// sits at the anchor reference point plus the offset. The offset is the x, y
// of the Transform's local position (canvas units), so tweening the Transform
// moves the widget. Local scale and a rotation about z apply around the pivot.
#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

// A 2D affine map: linear part, then translation.
struct Affine2 {
  glm::mat2 linear{1.f};
  glm::vec2 offset{0.f};
  glm::vec2 operator()(glm::vec2 p) const { return linear * p + offset; }
  Affine2 operator*(const Affine2& inner) const { return {linear * inner.linear, (*this)(inner.offset)}; }
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100.f, 100.f};

  static void Reflect(TypeBuilder<RectTransform>& t);
  uint64_t VisualState() const override {
    return StateHash().Add(anchorMin).Add(anchorMax).Add(pivot).Add(sizeDelta).value();
  }

  // The offset of the pivot from the anchor reference point, in canvas units.
  glm::vec2 anchoredPosition() const;
  void setAnchoredPosition(glm::vec2 p);

  // The rectangle in the widget's own space: the pivot at the origin, canvas
  // units, before its own scale and rotation.
  Rect rect() const;

  // The widget's corners in screen pixels (bottom-left, top-left, top-right,
  // bottom-right), with every scale and z-rotation up to the canvas applied.
  Quad GetWorldCorners() const;
  // The screen-pixel box around those corners; the widget itself when nothing
  // in the chain is rotated.
  Rect GetWorldRect() const;
  // A point of the widget's own space (as rect() measures it) in screen pixels.
  glm::vec2 LocalToScreen(glm::vec2 local) const;
  // True when the screen point lies on the widget (rotation included).
  bool ContainsScreenPoint(glm::vec2 screen) const { return GetWorldCorners().Contains(screen); }

  // The canvas this widget is laid out in (its own object's or the nearest
  // ancestor's), or null: then it is laid out on the screen at scale 1.
  Canvas* canvas() const;

  // How an object lays out: its own-space-to-screen map and its rectangle.
  // Objects without a RectTransform stretch over their parent's rectangle.
  struct Frame {
    Affine2 toScreen;
    Rect rect;
  };
  static Frame FrameOf(const GameObject& object);
};

}  // namespace engine
