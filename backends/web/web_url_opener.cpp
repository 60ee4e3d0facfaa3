/*
 * Hands https links to window.open and logs the ones that fail.
 */
#include "backends/web/web_url_opener.h"

#include <emscripten/emscripten.h>

#include "engine/log/log.h"

// clang-format off
EM_JS(int, TidyshelfOpenTab, (const char* url), {
  try {
    window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the call returns null even on success, so only an exception counts as failure.
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace backends::web {

bool WebUrlOpener::Open(const std::string& url) {
  // Matches only at the very start, in lower case.
  if (url.rfind("https://", 0) != 0) {
    engine::log::Error("Refused to open a link that is not https");
    return false;
  }
  if (TidyshelfOpenTab(url.c_str()) == 0) {
    engine::log::Error("Cannot open the link: the browser refused a new tab");
    return false;
  }
  return true;
}

}  // namespace backends::web
