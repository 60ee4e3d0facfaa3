// A structural check of a TrueType font file before a rasteriser trusts it.
//
// The glyph baker (stb_truetype) reads wherever the file's offsets point and
// follows composite glyphs without limit, so a truncated or garbage file
// crashes it. This check walks exactly the reads that baking the given code
// points makes (the table directory, the character map, the metrics, every
// glyph outline and its bitmap box) with every read bounds-checked, and
// refuses what the baker could not read safely.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace engine {

struct FontBake {
  int firstCode = 32;
  int codeCount = 224;  // Latin-1: 32 to 255
  float pixelHeight = 56.f;
  int atlasSize = 1024;
};

// Empty when the font can be baked as `bake` asks; otherwise why not
// ("not a TrueType font", "glyph 12 lies outside the file", ...).
std::string CheckTrueType(std::span<const unsigned char> font, const FontBake& bake = {});

// Largest font file accepted.
inline constexpr std::size_t kMaxFontBytes = 32u << 20;

}  // namespace engine
