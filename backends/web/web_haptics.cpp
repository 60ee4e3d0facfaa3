/*
 * Asks the browser for a vibration and counts requests apart from accepted pulses, so a missing
 * call, a refusal or an exception raises only the first count.
 */
#include "backends/web/web_haptics.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, HasVibrate, (), {
  return typeof navigator !== "undefined" && typeof navigator.vibrate === "function";
});
EM_JS(int, Vibrate, (int milliseconds), {
  try {
    return navigator.vibrate(milliseconds) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace backends::web {

bool WebHaptics::Available() {
  return HasVibrate() != 0;
}

void WebHaptics::MediumImpact() {
  ++requests_;
  if (Available() && Vibrate(kMediumMilliseconds) != 0) ++pulses_;
}

}  // namespace backends::web
