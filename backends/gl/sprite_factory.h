// The game's interface pictures, drawn by code: given a sprite's name and its
// size, a premultiplied RGBA bitmap of a rounded button, a panel, a star, an
// icon... Shapes are signed distances sampled per pixel with a one-pixel soft
// edge, so they stay clean at any size. Most pictures are white or grey so an
// Image's colour tints them; stars and coins carry their own colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace backends::gl {

// Rows from the bottom (OpenGL's texture order), premultiplied alpha.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  glm::vec4 At(int x, int y) const;  // straight (not premultiplied) colour in [0, 1]
};

// The picture for `name` (the part after the last '/': "button_round",
// "star_on", "icon_play"...); an unknown name gives a plain rounded panel.
Bitmap GenerateSprite(const std::string& name, glm::ivec2 size);

// Whether `name` is one the factory draws on purpose (not the fallback panel).
bool IsKnownSprite(const std::string& name);

}  // namespace backends::gl
