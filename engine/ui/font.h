// A typeface that text labels use: a name and the font file it is read from.
#pragma once

#include <string>

#include "engine/scene/types.h"

namespace engine {

class Font : public Asset {
 public:
  // The typeface the platform provides (Debian's fonts-dejavu-core): content
  // names it as { "system": "DejaVu Sans" } and the renderer falls back to it.
  static constexpr const char* kSystemName = "DejaVu Sans";
  static constexpr const char* kSystemFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  Font(std::string name, std::string file) : Asset(std::move(name)), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace engine
