// A surface look that mesh renderers reference by name: a base colour, an
// optional texture, an optional second colour (edges, gradients) and how
// glossy it is. How it is shaded is the renderer's business.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/types.h"

namespace engine {

class Material : public Asset {
 public:
  explicit Material(std::string name, Color color = {}, std::string texture = {},
                    std::optional<Color> secondColor = std::nullopt, float gloss = kDefaultGloss)
      : Asset(std::move(name)),
        color(color),
        texture(std::move(texture)),
        secondColor(secondColor),
        gloss(gloss) {}

  static constexpr float kDefaultGloss = 0.2f;

  Color color;
  // Name of an image in the content folder; empty for a plain colour.
  std::string texture;
  // Edge or gradient colour; the renderer uses `color` alone without it.
  std::optional<Color> secondColor;
  // 0 for a matte surface (cloth, paper), up to 1 for a shiny one (metal,
  // glass, glazed sugar): the strength and tightness of the highlight.
  float gloss;
};

}  // namespace engine
