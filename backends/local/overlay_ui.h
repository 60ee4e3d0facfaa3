// Small builders for the local stand-ins' own screens (the test ad, the toast):
// interface objects made with the engine's widgets, drawn by the renderer over
// the game. Each overlay is a root canvas that survives scene loads.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace backends::local::ui {

// Overlays are laid out on the game's portrait reference screen.
inline constexpr glm::vec2 kReference{540.f, 960.f};

// A root canvas drawn above everything of a lower order.
engine::GameObject* Canvas(engine::World& world, const std::string& name, int sortingOrder);

// A widget under `parent`, anchored between `anchorMin` and `anchorMax` of the
// parent's rectangle, `size` added to that stretch, at `offset`.
engine::GameObject* Widget(engine::GameObject& parent, const std::string& name, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 size, glm::vec2 offset = {0.f, 0.f});
// A plain coloured rectangle; it catches the pointer unless told not to.
engine::Image* Panel(engine::GameObject& widget, engine::Color color, bool catchesPointer = true);
engine::Text* Label(engine::GameObject& widget, const std::string& text, int fontSize, engine::Color color);
// A coloured button with a centred label; whoever handles its press connects.
engine::Button* ButtonWithLabel(engine::GameObject& widget, const std::string& label, engine::Color color);

}  // namespace backends::local::ui
