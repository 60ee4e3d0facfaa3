// A surface look that mesh renderers reference by name: a base colour, an
// optional texture and an optional second colour (edges, gradients). How it is
// shaded is the renderer's business.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/types.h"

namespace engine {

class Material : public Asset {
 public:
  explicit Material(std::string name, Color color = {}, std::string texture = {},
                    std::optional<Color> secondColor = std::nullopt)
      : Asset(std::move(name)), color(color), texture(std::move(texture)), secondColor(secondColor) {}

  Color color;
  // Name of an image in the content folder; empty for a plain colour.
  std::string texture;
  // Edge or gradient colour; the renderer uses `color` alone without it.
  std::optional<Color> secondColor;
};

}  // namespace engine
