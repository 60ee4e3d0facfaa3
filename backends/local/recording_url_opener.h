// Links recorded instead of opened: the stand-in of runs without a window (a
// replay, a screenshot, the tests), which keep what was asked for.
#pragma once

#include <string>
#include <vector>

#include "game/platform/url_opener.h"

namespace backends::local {

class RecordingUrlOpener : public game::UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return result;
  }
  std::vector<std::string> opened;
  bool result = true;
};

}  // namespace backends::local
