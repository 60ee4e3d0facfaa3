// The replay mode: `tidyshelf --replay FILE.json` plays a recorded script on
// the game scene without a window or renderer and prints the final state as
// JSON on stdout. A refused file is one line on stderr and exit code 1.
// With a screenshot (`--replay FILE.json --screenshot OUT.png`) the final
// frame is rendered offscreen instead and the PNG's path is printed.
#pragma once

#include <string>

#include "backends/sdl/game_modes.h"

namespace app {

int RunReplay(const sdl::LaunchOptions& options, const std::string& file,
              const sdl::ScreenshotOptions* shot = nullptr);

}  // namespace app
