// Small builders for widget trees in interface tests.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::uitest {

// The defaults give a 100 x 100 widget centred on its parent, so a test names only what differs.
// Designated initialisers must follow the order of these fields.
struct Layout {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 sizeDelta{100.f};
  glm::vec2 position{0.f};
};

inline GameObject* AddCanvas(World& w, int sortingOrder = 0, const std::string& name = "Canvas") {
  GameObject* o = w.CreateObject(name);
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return o;
}

// Creates the object already under its parent, then copies the layout into a new RectTransform.
inline GameObject* AddWidget(World& w, GameObject* parent, const std::string& name, const Layout& l) {
  GameObject* o = w.CreateObject(name, &parent->transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = l.anchorMin;
  rt->anchorMax = l.anchorMax;
  rt->pivot = l.pivot;
  rt->sizeDelta = l.sizeDelta;
  // The position goes in last, once the anchors and pivot it is measured from are set.
  rt->setAnchoredPosition(l.position);
  return o;
}

// A centred widget of `size` whose centre is `offset` from the parent's centre.
inline GameObject* AddBox(World& w, GameObject* parent, const std::string& name, glm::vec2 size,
                          glm::vec2 offset = glm::vec2(0.f)) {
  // Anchors and pivot keep their default of 0.5, which makes the offset run from centre to centre.
  return AddWidget(w, parent, name, Layout{.sizeDelta = size, .position = offset});
}

}  // namespace engine::uitest
