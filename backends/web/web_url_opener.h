// Opens links in a new tab of the browser. Only https links are handed on:
// the links come from the deployment settings, never from input.
#pragma once

#include "game/platform/url_opener.h"

namespace backends::web {

class WebUrlOpener : public game::UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace backends::web
