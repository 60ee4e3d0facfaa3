// Font files: the check, and the glyph baker behind it for what it accepts.
#include "backends/gl/font_atlas.h"
#include "engine/log/log.h"
#include "fuzz/entries/entries.h"
#include "fuzz/entries/scratch.h"

namespace fuzz {

int Font(const std::uint8_t* data, std::size_t size) {
  static ScratchFolder folder("font");
  engine::log::SetConsoleEnabled(false);
  const std::filesystem::path file = folder.path() / "font.ttf";
  WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  // The atlas checks the file before baking; a small one keeps runs quick.
  backends::gl::FontAtlas atlas;
  if (atlas.Load(file.string(), 24.f, 256)) (void)atlas.Layout("Level 12\nAg", 32.f);
  return 0;
}

}  // namespace fuzz
