/*
 * Builds overlay objects by adding engine components and setting their layout, colour and pointer
 * fields. Canvas makes the root, Widget places rectangles below it, and the other builders put
 * visible parts on a widget, returning the component for the caller to adjust or connect.
 */
#include "backends/local/overlay_ui.h"

#include "engine/ui/canvas.h"

namespace backends::local::ui {

engine::GameObject* Canvas(engine::World& world, const std::string& name, int sortingOrder) {
  engine::GameObject* root = world.CreateObject(name);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->referenceResolution = kReference;
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = sortingOrder;
  world.DontDestroyOnLoad(root);
  return root;
}

// The size adds to the anchor span. The toast label spans its 440 by 64 strip from 0 to 1 with
// size -24 by 0, giving 416 by 64. With equal anchors the span is zero and size is the full
// extent.
engine::GameObject* Widget(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 size, glm::vec2 offset) {
  engine::GameObject* o = parent.world().CreateObject(name, &parent.transform());
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->setAnchoredPosition(offset);
  return o;
}

engine::Image* Panel(engine::GameObject& widget, engine::Color color, bool catchesPointer) {
  auto* image = widget.AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = catchesPointer;
  return image;
}

engine::Text* Label(engine::GameObject& widget, const std::string& text, int fontSize, engine::Color color) {
  auto* label = widget.AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = color;
  // Text ignores the pointer, so a press on a button's label reaches the panel behind it.
  label->raycastTarget = false;
  return label;
}

engine::Button* ButtonWithLabel(engine::GameObject& widget, const std::string& label, engine::Color color) {
  Panel(widget, color);
  auto* button = widget.AddComponent<engine::Button>();
  engine::GameObject* text = Widget(widget, "Label", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f});
  Label(*text, label, 26, engine::Color{1.f, 1.f, 1.f, 1.f});
  return button;
}

}  // namespace backends::local::ui
