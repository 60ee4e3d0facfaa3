/*
 * Walks a TrueType font along the path the glyph baker takes and returns the first reason to
 * refuse it, or an empty string. Run checks the table directory and headers, picks a character
 * map, then follows each requested code to its glyph and checks that glyph's metrics, location,
 * box and outline. All bytes come through Reader, whose ok flag stays cleared after a bad read, so
 * one test can judge a group of reads. Composite glyphs recurse through Shape, which narrows the
 * reader's window to one glyph at a time.
 */
#include "engine/ui/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
namespace {

// Reads big-endian numbers; a read outside the window [begin, end) of the
// file reads 0 and clears `ok`, so a walk can run to its end and be judged once.
class Reader {
 public:
  // The window starts as the whole file.
  explicit Reader(std::span<const unsigned char> data)
      : data_(data), end_(static_cast<std::int64_t>(data.size())) {}

  // Nothing sets this back to true, not even Restore, so a failed read inside a nested glyph is
  // still seen by its callers.
  bool ok = true;

  std::uint32_t U8(std::int64_t at) { return Get(at, 1); }
  std::uint32_t U16(std::int64_t at) { return Get(at, 2); }
  // The narrowing cast brings the sign back: the bytes FF FE read as -2.
  std::int32_t S16(std::int64_t at) { return static_cast<std::int16_t>(Get(at, 2)); }
  std::int32_t S8(std::int64_t at) { return static_cast<std::int8_t>(Get(at, 1)); }
  std::uint32_t U32(std::int64_t at) { return Get(at, 4); }

  // Limits reads to [begin, end); returns the previous window.
  std::pair<std::int64_t, std::int64_t> Window(std::int64_t begin, std::int64_t end) {
    auto old = std::make_pair(begin_, end_);
    begin_ = begin;
    end_ = end;
    return old;
  }
  void Restore(std::pair<std::int64_t, std::int64_t> w) { begin_ = w.first, end_ = w.second; }
  std::int64_t size() const { return static_cast<std::int64_t>(data_.size()); }

 private:
  std::uint32_t Get(std::int64_t at, int n) {
    // Positions are 64-bit, so sums of 32-bit offsets taken from the file do not wrap before this
    // comparison.
    if (at < begin_ || at + n > end_) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    // The most significant byte comes first: 01 02 gives 1 * 256 + 2 = 258.
    for (int i = 0; i < n; ++i) v = v << 8 | data_[static_cast<std::size_t>(at + i)];
    return v;
  }

  std::span<const unsigned char> data_;
  std::int64_t begin_ = 0;
  std::int64_t end_;
};

// Bounds in font units. A default box is the point (0, 0), so whatever is added to it, it still
// contains the origin.
struct Box {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void Add(std::int32_t x, std::int32_t y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};

// Composite glyphs refer to other glyphs; the baker follows them without limit.
constexpr int kMaxCompositeDepth = 8;
// Counted over all nesting levels of one character's glyph. The depth limit alone would not bound
// the work, since every level can branch into many parts.
constexpr int kMaxComponents = 1024;

// Holds the state of one check. Run has to fill in the table offsets, the location format and the
// scale before GlyphOf or CheckGlyph can work.
class Checker {
 public:
  Checker(std::span<const unsigned char> data, const FontBake& bake) : r_(data), bake_(bake) {}

  std::string Run() {
    if (r_.size() < 12) return "too short to be a font";
    const std::uint32_t tag = r_.U32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* "true" */)
      return "not a TrueType font (OpenType CFF fonts and font collections are not read)";
    const std::uint32_t tables = r_.U16(4);
    // The header takes 12 bytes and each table record 16, so a font with 10 tables needs at least
    // 172 bytes.
    if (12 + 16 * static_cast<std::int64_t>(tables) > r_.size()) return "its table directory is cut off";
    for (std::uint32_t i = 0; i < tables; ++i) {
      const std::int64_t rec = 12 + 16 * static_cast<std::int64_t>(i);
      // The first operand is widened so that the sum is made in 64 bits; in 32 bits a huge offset
      // plus a length could wrap to a small number and pass.
      if (static_cast<std::int64_t>(r_.U32(rec + 8)) + r_.U32(rec + 12) > r_.size())
        return "table " + Tag(rec) + " lies outside the file (cut off?)";
    }
    // As the baker finds them: the first of each name; offset 0 is none.
    for (const char* name : {"cmap", "loca", "head", "glyf", "hhea", "hmtx"})
      if (Find(name) == 0) return std::string("no ") + name + " table";
    cmap_ = Find("cmap"), loca_ = Find("loca"), head_ = Find("head");
    glyf_ = Find("glyf"), hhea_ = Find("hhea"), hmtx_ = Find("hmtx");
    // This table is optional: without it numGlyphs_ keeps its default, and the location reads
    // alone decide whether a glyph exists.
    if (const std::int64_t maxp = Find("maxp")) numGlyphs_ = static_cast<std::int32_t>(r_.U16(maxp + 4));
    locFormat_ = r_.U16(head_ + 50);
    const std::int32_t ascent = r_.S16(hhea_ + 4), descent = r_.S16(hhea_ + 6);
    // The value is dropped; the read is made only so that a table ending here clears ok.
    r_.S16(hhea_ + 8);
    longMetrics_ = static_cast<std::int32_t>(r_.U16(hhea_ + 34));
    if (!r_.ok) return "its head or hhea table is cut off";
    if (locFormat_ > 1) return "unknown glyph location format";
    // This also keeps the division for scale_ from a zero or negative divisor.
    if (ascent - descent <= 0) return "its ascent is not above its descent";
    if (longMetrics_ == 0) return "no horizontal metrics";
    // Pixels per font unit: an ascent of 1500 and a descent of -500 at 32 pixels give 32 / 2000 =
    // 0.016.
    scale_ = bake_.pixelHeight / static_cast<float>(ascent - descent);
    if (std::string why = FindCharacterMap(); !why.empty()) return why;

    for (int code = bake_.firstCode; code < bake_.firstCode + bake_.codeCount; ++code) {
      // A code the map lacks gives glyph 0, which is then checked like any other.
      const std::int64_t glyph = GlyphOf(code);
      if (!r_.ok) return "its character map is cut off";
      if (glyph < 0 || glyph > 0xFFFF) return "its character map names glyph " + std::to_string(glyph);
      if (std::string why = CheckGlyph(static_cast<std::int32_t>(glyph)); !why.empty())
        return "glyph " + std::to_string(glyph) + " (for character " + std::to_string(code) + ") " + why;
    }
    return {};
  }

 private:
  std::string Tag(std::int64_t rec) {
    std::string t;
    for (int i = 0; i < 4; ++i) {
      const auto c = static_cast<char>(r_.U8(rec + i));
      // Bytes that are not printable ASCII become '?', so a damaged tag cannot garble the message.
      t += c >= 32 && c < 127 ? c : '?';
    }
    return "\"" + t + "\"";
  }

  // Returns the offset of the first table with this name. 0 means none, so a table recorded at
  // offset 0 counts as missing too.
  std::int64_t Find(const char* name) {
    const std::uint32_t tables = r_.U16(4);
    for (std::uint32_t i = 0; i < tables; ++i) {
      const std::int64_t rec = 12 + 16 * static_cast<std::int64_t>(i);
      bool match = true;
      for (int k = 0; k < 4; ++k) match = match && r_.U8(rec + k) == static_cast<unsigned char>(name[k]);
      // The baker keeps offsets in an int.
      if (match) return std::min<std::int64_t>(r_.U32(rec + 8), r_.size());
    }
    return 0;
  }

  // Sets indexMap_ and accepts only the formats that GlyphOf decodes, which is why GlyphOf can
  // treat whatever is left after 0, 6 and 4 as 12 or 13.
  std::string FindCharacterMap() {
    const std::uint32_t count = r_.U16(cmap_ + 2);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::int64_t rec = cmap_ + 4 + 8 * static_cast<std::int64_t>(i);
      const std::uint32_t platform = r_.U16(rec), encoding = r_.U16(rec + 2);
      // The baker keeps the last Unicode map it meets, as a 32-bit offset.
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
        indexMap_ = static_cast<std::uint32_t>(static_cast<std::uint32_t>(cmap_) + r_.U32(rec + 4));
    }
    if (!r_.ok) return "its character map list is cut off";
    if (indexMap_ == 0) return "no Unicode character map";
    if (indexMap_ > static_cast<std::int64_t>(INT32_MAX)) return "its character map lies outside the file";
    const std::uint32_t format = r_.U16(indexMap_);
    if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
      return "character map format " + std::to_string(format) + " is not read";
    if (format == 12 || format == 13) {
      const std::int64_t groups = r_.U32(indexMap_ + 12);
      // The groups follow a 16-byte header at 12 bytes each, so 3 groups need 52 bytes from the
      // start of the map.
      if (indexMap_ + 16 + 12 * groups > r_.size()) return "its character map is cut off";
    }
    return r_.ok ? std::string() : "its character map is cut off";
  }

  // The baker's lookup of one code point, read for read.
  std::int64_t GlyphOf(int code) {
    const std::int64_t m = indexMap_;
    const std::uint32_t format = r_.U16(m);
    if (format == 0) {
      const std::int32_t bytes = static_cast<std::int32_t>(r_.U16(m + 2));
      // The length includes the 6 header bytes: a length of 262 covers codes 0 to 255.
      return code < bytes - 6 ? r_.U8(m + 6 + code) : 0;
    }
    if (format == 6) {
      const std::uint32_t first = r_.U16(m + 6), count = r_.U16(m + 8);
      const auto c = static_cast<std::uint32_t>(code);
      // With first 32 and count 95, code 65 is entry 33 and is read at m + 10 + 66.
      return c >= first && c < first + count ? r_.U16(m + 10 + (c - first) * 2) : 0;
    }
    if (format == 4) {
      // The file stores this count doubled, as it does the search range and range shift below,
      // hence the halving.
      const auto segcount = static_cast<std::uint16_t>(r_.U16(m + 6) >> 1);
      auto searchRange = static_cast<std::uint16_t>(r_.U16(m + 8) >> 1);
      auto entrySelector = static_cast<std::uint16_t>(r_.U16(m + 10));
      const auto rangeShift = static_cast<std::uint16_t>(r_.U16(m + 12) >> 1);
      const auto endCount = static_cast<std::uint32_t>(m + 14);
      std::uint32_t search = endCount;
      if (code > 0xffff) return 0;
      if (static_cast<std::uint32_t>(code) >= r_.U16(static_cast<std::int64_t>(search) + rangeShift * 2))
        search += rangeShift * 2;
      // Starts one entry early, so that the loop settles on the last end code below the wanted
      // one. The step forward after the loop then lands on the first segment whose end is not
      // below it.
      search -= 2;
      while (entrySelector) {
        searchRange >>= 1;
        const std::uint32_t end = r_.U16(static_cast<std::int64_t>(search) + searchRange * 2);
        if (static_cast<std::uint32_t>(code) > end) search += searchRange * 2;
        --entrySelector;
      }
      search += 2;
      const auto item = static_cast<std::uint16_t>((search - endCount) >> 1);
      const std::uint32_t start = r_.U16(m + 14 + segcount * 2 + 2 + 2 * item);
      const std::uint32_t last = r_.U16(static_cast<std::int64_t>(endCount) + 2 * item);
      if (static_cast<std::uint32_t>(code) < start || static_cast<std::uint32_t>(code) > last) return 0;
      const std::uint32_t offset = r_.U16(m + 14 + segcount * 6 + 2 + 2 * item);
      // The sum wraps at 16 bits, as the cast shows: code 65 with a delta of -36 gives glyph 29.
      if (offset == 0) return static_cast<std::uint16_t>(code + r_.S16(m + 14 + segcount * 4 + 2 + 2 * item));
      // A non-zero offset counts from the position of its own entry in the offset array, so that
      // entry's address is part of the sum, plus two bytes for each code past the segment's start.
      return r_.U16(offset + (code - static_cast<std::int64_t>(start)) * 2 + m + 14 + segcount * 6 + 2 +
                    2 * item);
    }
    // 12 and 13: groups of ranges, searched by halves.
    const std::int64_t groups = r_.U32(m + 12);
    // The candidates are the groups in [low, high); the range shrinks on every pass, so the search
    // ends even when the groups are not sorted.
    std::int64_t low = 0, high = groups;
    while (low < high) {
      const std::int64_t mid = low + ((high - low) >> 1);
      const std::uint32_t startChar = r_.U32(m + 16 + mid * 12), endChar = r_.U32(m + 16 + mid * 12 + 4);
      if (static_cast<std::uint32_t>(code) < startChar) {
        high = mid;
      } else if (static_cast<std::uint32_t>(code) > endChar) {
        low = mid + 1;
      } else {
        const std::uint32_t startGlyph = r_.U32(m + 16 + mid * 12 + 8);
        // For a group 65 to 90 with start glyph 36, code 67 gives glyph 38 in format 12, but 36 in
        // format 13, where the whole range shares one glyph.
        return format == 12 ? static_cast<std::int64_t>(startGlyph) + code - startChar : startGlyph;
      }
      if (!r_.ok) return 0;
    }
    return 0;
  }

  // Start of the glyph's outline, or nothing for an empty glyph; the window
  // is set to its bytes.
  std::optional<std::int64_t> Outline(std::int32_t glyph, std::string& why) {
    // Leaves `why` empty, which callers take as a glyph with nothing to draw and not as a failure.
    if (glyph >= numGlyphs_) return std::nullopt;
    std::int64_t g1, g2;
    if (locFormat_ == 0) {
      // The short format stores half offsets: an entry of 100 means byte 200 of the glyph table.
      // The entry after it marks the glyph's end, so two entries are read.
      g1 = glyf_ + static_cast<std::int64_t>(r_.U16(loca_ + glyph * 2)) * 2;
      g2 = glyf_ + static_cast<std::int64_t>(r_.U16(loca_ + glyph * 2 + 2)) * 2;
    } else {
      // The baker adds in 32 bits.
      g1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(glyf_) + r_.U32(loca_ + glyph * 4));
      g2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(glyf_) + r_.U32(loca_ + glyph * 4 + 4));
    }
    if (!r_.ok) {
      why = "has its location outside the file";
      return std::nullopt;
    }
    // Equal offsets mean no outline, as for a space.
    if (g1 == g2) return std::nullopt;
    if (g1 < 0 || g2 < g1 || g2 > r_.size()) {
      why = "lies outside the file";
      return std::nullopt;
    }
    return g1;
  }

  std::string CheckGlyph(std::int32_t glyph) {
    // Metrics: the baker reads them for every glyph index it gets.
    if (glyph < longMetrics_) {
      r_.S16(hmtx_ + 4 * static_cast<std::int64_t>(glyph));
      r_.S16(hmtx_ + 4 * static_cast<std::int64_t>(glyph) + 2);
    } else {
      // Glyphs past the long metrics share the last advance and have only a 2-byte bearing of
      // their own. With 3 long metrics, the bearing of glyph 5 is at 4 * 3 + 2 * 2 = 16.
      r_.S16(hmtx_ + 4 * static_cast<std::int64_t>(longMetrics_ - 1));
      r_.S16(hmtx_ + 4 * static_cast<std::int64_t>(longMetrics_) + 2 * (glyph - longMetrics_));
    }
    if (!r_.ok) return "has its metrics outside the file";
    std::string why;
    const std::optional<std::int64_t> g = Outline(glyph, why);
    // An empty glyph leaves here with an empty reason and so passes.
    if (!g) return why;
    const Box header{r_.S16(*g + 2), r_.S16(*g + 4), r_.S16(*g + 6), r_.S16(*g + 8)};
    if (!r_.ok) return "is cut off";
    if (header.x1 < header.x0 || header.y1 < header.y0) return "has an inverted box";
    // The bitmap box, as the baker computes it, must fit the atlas.
    const int w = static_cast<int>(std::ceil(static_cast<float>(header.x1) * scale_)) -
                  static_cast<int>(std::floor(static_cast<float>(header.x0) * scale_));
    // The y axis is flipped because bitmap rows grow downwards. With y from -160 to 1000 and a
    // scale of 0.0625, the height is 10 - (-63) = 73 rows.
    const int h = static_cast<int>(std::ceil(static_cast<float>(-header.y0) * scale_)) -
                  static_cast<int>(std::floor(static_cast<float>(-header.y1) * scale_));
    if (w > bake_.atlasSize - 3 || h > bake_.atlasSize - 3) return "is larger than the atlas";
    // Each requested character gets a fresh allowance of components.
    components_ = 0;
    // The box in the glyph's header need not agree with its points, so the bounds of the real
    // coordinates are gathered separately.
    Box points;
    if (std::string why2 = Shape(glyph, 0, points); !why2.empty()) return why2;
    // Curves are cut into pieces by their size in pixels: bound the work.
    if (static_cast<float>(points.x1 - points.x0) * scale_ > 4.f * static_cast<float>(bake_.atlasSize) ||
        static_cast<float>(points.y1 - points.y0) * scale_ > 4.f * static_cast<float>(bake_.atlasSize))
      return "has an outline far larger than the atlas";
    return {};
  }

  // The outline's reads; `box` gets the bounds of every vertex coordinate the
  // baker makes of it (0 included: moves and lines carry a zero control point).
  std::string Shape(std::int32_t glyph, int depth, Box& box) {
    std::string why;
    const std::optional<std::int64_t> at = Outline(glyph, why);
    if (!at) return why;
    const std::int64_t g = *at;
    // Glyph bytes end where the next glyph starts.
    std::int64_t end = 0;
    if (locFormat_ == 0)
      end = glyf_ + static_cast<std::int64_t>(r_.U16(loca_ + glyph * 2 + 2)) * 2;
    else
      end = static_cast<std::int32_t>(static_cast<std::uint32_t>(glyf_) + r_.U32(loca_ + glyph * 4 + 4));
    // The window is put back whatever ShapeAt returns; otherwise the caller's next reads would be
    // limited to this glyph's bytes.
    const auto window = r_.Window(g, end);
    why = ShapeAt(g, depth, box);
    r_.Restore(window);
    return why;
  }

  std::string ShapeAt(std::int64_t g, int depth, Box& box) {
    // The sign chooses the layout: positive is a simple outline with that many contours, negative
    // a composite, and zero has nothing more to read.
    const std::int32_t contours = r_.S16(g);
    if (!r_.ok) return "is cut off";
    if (contours > 0) return Simple(g, contours, box);
    if (contours < 0) return Composite(g, depth, box);
    return {};
  }

  std::string Simple(std::int64_t g, std::int32_t contours, Box& box) {
    const std::int64_t ends = g + 10;
    // Starting at -1 lets the first contour end at point 0. Ends must rise strictly, so the last
    // one gives the point count: ends 3 and 7 make 8 points.
    std::int64_t last = -1;
    for (std::int32_t c = 0; c < contours; ++c) {
      const std::int64_t e = r_.U16(ends + 2 * c);
      if (r_.ok && e <= last) return "has contours out of order";
      last = e;
    }
    const std::int64_t n = last + 1;
    const std::int64_t ins = r_.U16(ends + contours * 2);
    // Skips the contour ends, the 2-byte instruction length and the instructions themselves; the
    // flags start here.
    std::int64_t p = ends + contours * 2 + 2 + ins;
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    std::uint32_t flag = 0, repeat = 0;
    for (std::int64_t i = 0; i < n && r_.ok; ++i) {
      if (repeat == 0) {
        flag = r_.U8(p++);
        // A repeat count of 3 makes this flag serve four points: this one and the next three.
        if (flag & 8) repeat = r_.U8(p++);
      } else {
        --repeat;
      }
      flags[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(flag);
    }
    for (int axis = 0; axis < 2 && r_.ok; ++axis) {
      // All x values come before all y values, so p runs on from one axis to the next. With the
      // short bit set, a delta is one byte and the other bit is its sign, set for plus. Without
      // it, the other bit means an unchanged coordinate, and otherwise a signed 16-bit delta
      // follows.
      const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      std::int32_t v = 0;
      for (std::int64_t i = 0; i < n && r_.ok; ++i) {
        const std::uint8_t f = flags[static_cast<std::size_t>(i)];
        if (f & shortBit) {
          const auto d = static_cast<std::int32_t>(r_.U8(p++));
          v += (f & sameBit) ? d : -d;
        } else if (!(f & sameBit)) {
          v += static_cast<std::int16_t>(r_.U16(p));
          p += 2;
        }
        // Stored as 16 bits, as the baker stores it.
        const auto stored = static_cast<std::int16_t>(v);
        if (axis == 0)
          box.Add(stored, 0);
        else
          box.Add(0, stored);
      }
    }
    if (!r_.ok) return "has its points outside its bytes";
    // A contour that starts off the curve looks at its next point; the last
    // point has none.
    std::int64_t nextMove = 0, j = 0;
    // Only the starts of contours are examined: with ends 3 and 7 those are points 0 and 4.
    for (std::int64_t i = 0; i < n; ++i) {
      if (nextMove != i) continue;
      if (!(flags[static_cast<std::size_t>(i)] & 1)) {
        if (i + 1 >= n) return "ends with a contour of one point off the curve";
        if (flags[static_cast<std::size_t>(i + 1)] & 1) ++i;
      }
      nextMove = 1 + static_cast<std::int64_t>(r_.U16(ends + j * 2));
      ++j;
    }
    return r_.ok ? std::string() : "is cut off";
  }

  std::string Composite(std::int64_t g, int depth, Box& box) {
    // Parts are one level deeper than the glyph that uses them, so this also stops a glyph that
    // refers to itself.
    if (depth >= kMaxCompositeDepth) return "nests composite glyphs too deeply";
    std::int64_t p = g + 10;
    bool more = true;
    while (more) {
      if (++components_ > kMaxComponents) return "has too many components";
      const std::uint32_t flags = r_.U16(p), index = r_.U16(p + 2);
      p += 4;
      // Starts as the identity; the first four numbers are the 2 x 2 transform and the last two
      // the offset.
      float mtx[6] = {1, 0, 0, 1, 0, 0};
      // Components placed by matching points stop the baker.
      if (!(flags & 2)) return r_.ok ? "places a component by points" : "is cut off";
      if (flags & 1) {
        mtx[4] = static_cast<float>(r_.S16(p)), mtx[5] = static_cast<float>(r_.S16(p + 2));
        p += 4;
      } else {
        mtx[4] = static_cast<float>(r_.S8(p)), mtx[5] = static_cast<float>(r_.S8(p + 1));
        p += 2;
      }
      // Signed fixed point with 14 fraction bits: 8192 reads as 0.5 and 16384 as 1.
      const auto fixed = [&](std::int64_t at) { return static_cast<float>(r_.S16(at)) / 16384.0f; };
      if (flags & (1 << 3)) {
        // The three cases are one scale for both axes, a scale for each axis, and a full 2 x 2
        // matrix. Whichever applies, p must move past exactly the bytes it used, or the next
        // component is read from the wrong place.
        mtx[0] = mtx[3] = fixed(p), mtx[1] = mtx[2] = 0, p += 2;
      } else if (flags & (1 << 6)) {
        mtx[0] = fixed(p), mtx[1] = mtx[2] = 0, mtx[3] = fixed(p + 2), p += 4;
      } else if (flags & (1 << 7)) {
        mtx[0] = fixed(p), mtx[1] = fixed(p + 2), mtx[2] = fixed(p + 4), mtx[3] = fixed(p + 6), p += 8;
      }
      if (!r_.ok) return "is cut off";
      const float m = std::sqrt(mtx[0] * mtx[0] + mtx[1] * mtx[1]);
      const float n = std::sqrt(mtx[2] * mtx[2] + mtx[3] * mtx[3]);
      Box part;
      // The part's own bytes are read under its own window.
      const auto window = r_.Window(0, r_.size());
      std::string why = Shape(static_cast<std::int32_t>(index), depth + 1, part);
      // Back to the composite's own bytes before its next component record is read.
      r_.Restore(window);
      if (!why.empty()) return "uses glyph " + std::to_string(index) + ", which " + why;
      // The baker turns each transformed coordinate into 16 bits; beyond
      // that range the conversion is undefined. The transform is linear, so
      // the corners bound it.
      for (const std::int32_t x : {part.x0, part.x1})
        for (const std::int32_t y : {part.y0, part.y1}) {
          const float fx = static_cast<float>(x), fy = static_cast<float>(y);
          // The length m multiplies the offset as well: with a scale of 0.5, x = 100 and an offset
          // of 40, tx is 0.5 * (50 + 40) = 45.
          const float tx = m * (mtx[0] * fx + mtx[2] * fy + mtx[4]);
          const float ty = n * (mtx[1] * fx + mtx[3] * fy + mtx[5]);
          // Written as a negated test so that a NaN would be refused too.
          if (!(std::abs(tx) < 32000.f && std::abs(ty) < 32000.f)) return "moves a component out of range";
          // The transformed corners join the parent's box, so an outer composite bounds its nested
          // parts in its own coordinates.
          box.Add(static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty));
        }
      // This bit says that another component record follows.
      more = (flags & (1 << 5)) != 0;
    }
    return {};
  }

  Reader r_;
  FontBake bake_;
  // Byte offsets from the start of the file, where 0 means not found.
  std::int64_t cmap_ = 0, loca_ = 0, head_ = 0, glyf_ = 0, hhea_ = 0, hmtx_ = 0, indexMap_ = 0;
  std::int32_t numGlyphs_ = 0xffff;
  std::uint32_t locFormat_ = 0;
  std::int32_t longMetrics_ = 0;
  float scale_ = 1.f;
  int components_ = 0;
};

}  // namespace

// Each call builds its own Checker, so no state passes from one font to the next.
std::string CheckTrueType(std::span<const unsigned char> font, const FontBake& bake) {
  return Checker(font, bake).Run();
}

}  // namespace engine
