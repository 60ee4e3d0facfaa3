#include "engine/ui/font_check.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/json_file.h"

namespace engine {
namespace {

std::vector<unsigned char> Bytes(const std::filesystem::path& file) {
  const FileText f = ReadFileText(file, kMaxFontBytes);
  return {f.text.begin(), f.text.end()};
}

std::string Check(const std::vector<unsigned char>& font) {
  return CheckTrueType(font);
}

// The platform's fonts, as the renderer bakes them, all pass.
TEST(FontCheckTest, EveryInstalledDejaVuFontPasses) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/truetype/dejavu")) {
    if (entry.path().extension() != ".ttf") continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(Check(Bytes(entry.path())), "");
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Cuts and overwrites of the small seed font of the fuzz corpus (three
// glyphs: none, a triangle for 'A', and 'B' made of the triangle), one per
// read the baker would get wrong.
struct SeedFont {
  SeedFont() : font_(Bytes(TIDYSHELF_SOURCE_DIR "/fuzz/corpus/font/three-glyphs.ttf")) {}

  // Where a table starts.
  size_t Table(const char* tag) const {
    const size_t tables = static_cast<size_t>(font_[4] << 8 | font_[5]);
    for (size_t i = 0; i < tables; ++i) {
      const size_t rec = 12 + 16 * i;
      if (std::memcmp(&font_[rec], tag, 4) == 0)
        return static_cast<size_t>(font_[rec + 8] << 24 | font_[rec + 9] << 16 | font_[rec + 10] << 8 |
                                   font_[rec + 11]);
    }
    return 0;
  }
  void Put16(size_t at, unsigned v) {
    font_[at] = static_cast<unsigned char>(v >> 8);
    font_[at + 1] = static_cast<unsigned char>(v);
  }
  std::vector<unsigned char> font_;
};

TEST(FontCheckTest, EachBrokenPartOfAFontIsNamed) {
  SeedFont seed;
  std::vector<unsigned char>& font_ = seed.font_;
  ASSERT_EQ(Check(font_), "");
  // Glyph 2 (the composite) starts after glyph 1's 30 bytes.
  const size_t composite = seed.Table("glyf") + 30, cmap = seed.Table("cmap") + 12;
  struct Case {
    const char* name;
    std::function<void(SeedFont&)> breakIt;
    const char* says;
  };
  const Case cases[] = {
      {"SelfComposite", [&](SeedFont& t) { t.Put16(composite + 12, 2); },
       "nests composite glyphs too deeply"},
      {"MatchedPoints", [&](SeedFont& t) { t.Put16(composite + 10, 1); }, "places a component by points"},
      {"NoMetrics", [](SeedFont& t) { t.Put16(t.Table("hhea") + 34, 0); }, "no horizontal metrics"},
      {"FlatHeight", [](SeedFont& t) { t.Put16(t.Table("hhea") + 6, 800); },
       "ascent is not above its descent"},
      {"CmapFormat2", [&](SeedFont& t) { t.Put16(cmap, 2); }, "character map format 2 is not read"},
      {"CmapOffsetOut", [&](SeedFont& t) { t.Put16(t.Table("cmap") + 10, 0x7fff); }, "character map"},
      {"SearchRangeOut", [&](SeedFont& t) { t.Put16(cmap + 12, 0xfffe); }, "character map is cut off"},
      {"GlyphPastGlyf", [](SeedFont& t) { t.Put16(t.Table("loca") + 6, 0xffff); }, "lies outside the file"},
      {"ContoursOutOfOrder",
       [](SeedFont& t) {
         t.Put16(t.Table("glyf") + 0, 2);  // two contours: ends 2, then the instruction length 0
       },
       "contours out of order"},
      {"OpenTypeCff", [](SeedFont& t) { std::memcpy(t.font_.data(), "OTTO", 4); }, "not a TrueType font"},
      {"TableDirectoryCut", [](SeedFont& t) { t.font_.resize(40); }, "cut off"},
      {"Empty", [](SeedFont& t) { t.font_.clear(); }, "too short to be a font"},
  };
  const std::vector<unsigned char> good = font_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    font_ = good;
    c.breakIt(seed);
    EXPECT_NE(Check(font_).find(c.says), std::string::npos) << Check(font_);
  }
  // Cut before the end of its last table (the rest is padding), the font is
  // refused: never read past its end.
  const size_t end = seed.Table("maxp") + 6;
  ASSERT_LE(end, good.size());
  for (size_t n = 0; n < end; ++n) {
    const std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(n));
    if (Check(cut).empty()) ADD_FAILURE() << "a font cut to " << n << " bytes passed";
  }
}

}  // namespace
}  // namespace engine
