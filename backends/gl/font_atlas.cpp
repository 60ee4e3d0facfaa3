/*
 * Turns a font file into a one-channel glyph bitmap with a box per glyph, then places text as
 * textured quads cut from those boxes. Load has to succeed before Layout returns any quads, since
 * it fills the glyph table and metrics Layout reads. Layout decodes its text with DecodeUtf8 and
 * scales the baked pixel measures, so one bake serves different text sizes.
 */
#include "backends/gl/font_atlas.h"

#include <stb/stb_truetype.h>

#include "engine/log/log.h"
#include "engine/storage/json_file.h"
#include "engine/ui/font_check.h"

namespace backends::gl {

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a character.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: C3 A9 starts as 3, then (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = extra == 0 ? b : (b & (0x3Fu >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // A bad sequence skips one byte only, so a valid character right behind it still decodes.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

bool FontAtlas::Load(const std::string& file, float pixelHeight, int atlasSize) {
  const engine::FileText read = engine::ReadFileText(file, engine::kMaxFontBytes);
  if (!read.ok()) {
    engine::log::Error("renderer: cannot read font {}: {}", file, read.error);
    return false;
  }
  // `info` keeps a pointer into these bytes, so they must outlive the metric calls below.
  const std::vector<unsigned char> data(read.text.begin(), read.text.end());
  // The baker trusts every offset in the file; check them all first.
  const std::string why = engine::CheckTrueType(
      data, {.firstCode = kFirst, .codeCount = kCount, .pixelHeight = pixelHeight, .atlasSize = atlasSize});
  stbtt_fontinfo info;
  if (!why.empty() || !stbtt_InitFont(&info, data.data(), 0)) {
    engine::log::Error("renderer: cannot read font {}: {}", file, why.empty() ? "not a font" : why);
    return false;
  }
  std::vector<stbtt_bakedchar> baked(kCount);
  coverage_.assign(static_cast<size_t>(atlasSize) * static_cast<size_t>(atlasSize), 0);
  const int rows = stbtt_BakeFontBitmap(data.data(), 0, pixelHeight, coverage_.data(), atlasSize, atlasSize,
                                        kFirst, kCount, baked.data());
  // The baker returns a positive row count only when all glyphs fit.
  if (rows <= 0) {
    engine::log::Error("renderer: the glyphs of {} do not fit a {} atlas", file, atlasSize);
    return false;
  }
  glyphs_.clear();
  for (const stbtt_bakedchar& b : baked)
    glyphs_.push_back({b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance});
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  ascent_ = static_cast<float>(ascent) * scale;
  descent_ = static_cast<float>(descent) * scale;
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
  pixelHeight_ = pixelHeight;
  atlasSize_ = atlasSize;
  return true;
}

std::vector<FontAtlas::Quad> FontAtlas::Layout(std::string_view text, float size,
                                               std::vector<float>* lineWidths,
                                               std::vector<int>* lineOfQuad) const {
  std::vector<Quad> quads;
  if (glyphs_.empty()) return quads;
  const float k = size / pixelHeight_;
  const float inv = 1.f / static_cast<float>(atlasSize_);
  float x = 0.f, baseline = 0.f;
  int line = 0;
  if (lineWidths) lineWidths->clear();
  for (uint32_t cp : DecodeUtf8(text)) {
    if (cp == '\n') {
      if (lineWidths) lineWidths->push_back(x);
      x = 0.f;
      baseline -= lineHeight_ * k;
      ++line;
      continue;
    }
    // Control codes, U+FFFD and codes past 255 become '?', which keeps the index inside glyphs_.
    if (cp < kFirst || cp >= static_cast<uint32_t>(kFirst + kCount)) cp = '?';
    const Baked& g = glyphs_[cp - kFirst];
    if (g.x1 > g.x0 && g.y1 > g.y0) {
      Quad q;
      // yoff runs downwards from the baseline to the box's top: with yoff -40, height 44 and k 0.5
      // the box spans -2 to 20.
      q.min = {x + g.xoff * k, baseline - (g.yoff + static_cast<float>(g.y1 - g.y0)) * k};
      q.max = {x + (g.xoff + static_cast<float>(g.x1 - g.x0)) * k, baseline - g.yoff * k};
      q.uvMin = {g.x0 * inv, g.y0 * inv};
      q.uvMax = {g.x1 * inv, g.y1 * inv};
      quads.push_back(q);
      // Appended without clearing, unlike lineWidths, with one entry per quad; a space adds none.
      if (lineOfQuad) lineOfQuad->push_back(line);
    }
    x += g.xadvance * k;
  }
  // No '\n' closes the last line, so empty text still reports one width, 0.
  if (lineWidths) lineWidths->push_back(x);
  return quads;
}

}  // namespace backends::gl
