// A typeface that text labels use: a name and the font file it is read from.
#pragma once

#include <string>

#include "engine/scene/types.h"

namespace engine {

class Font : public Asset {
 public:
  Font(std::string name, std::string file) : Asset(std::move(name)), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace engine
