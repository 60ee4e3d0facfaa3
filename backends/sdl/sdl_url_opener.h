// Opens links with the system's browser through SDL. Only https links are
// handed on: the links come from the deployment settings, never from input.
#pragma once

#include "game/platform/url_opener.h"

namespace backends::sdl {

class SdlUrlOpener : public game::UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace backends::sdl
