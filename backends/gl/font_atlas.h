// A font baked once into a single-channel glyph atlas with stb_truetype
// (Latin-1: codes 32 to 255), and the layout of text lines in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/font.h"

namespace backends::gl {

class FontAtlas {
 public:
  static constexpr const char* kDefaultFile = engine::Font::kSystemFile;
  static constexpr int kFirst = 32;
  static constexpr int kCount = 224;

  // Bakes `file` at `pixelHeight`; false (logged) when the file is missing or
  // not a font, or the glyphs do not fit.
  bool Load(const std::string& file, float pixelHeight = 56.f, int atlasSize = 1024);

  // One glyph placed by Layout: a box in the text's units (y up, the first
  // line's baseline at 0) and its texture coordinates (t grows downwards).
  struct Quad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;  // uv at (min.x, max.y) and (max.x, min.y)
  };
  // Glyphs of `text` at `size` units per em height; lines break at '\n'.
  // `lineWidths` gets each line's width, for alignment.
  std::vector<Quad> Layout(std::string_view text, float size, std::vector<float>* lineWidths = nullptr,
                           std::vector<int>* lineOfQuad = nullptr) const;
  float ascent(float size) const { return ascent_ * size / pixelHeight_; }
  float descent(float size) const { return descent_ * size / pixelHeight_; }  // negative
  float lineHeight(float size) const { return lineHeight_ * size / pixelHeight_; }

  int atlasSize() const { return atlasSize_; }
  const std::vector<uint8_t>& coverage() const { return coverage_; }  // rows from the top

 private:
  struct Baked {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  std::vector<Baked> glyphs_;
  std::vector<uint8_t> coverage_;
  int atlasSize_ = 0;
  float pixelHeight_ = 1.f;
  float ascent_ = 0.f, descent_ = 0.f, lineHeight_ = 0.f;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace backends::gl
