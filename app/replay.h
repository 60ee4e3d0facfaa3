// The replay mode: `tidyshelf --replay FILE.json` plays a recorded script on
// the game scene without a window or renderer and prints the final state as
// JSON on stdout. A refused file is one line on stderr and exit code 1.
#pragma once

#include <string>

#include "backends/sdl/game_modes.h"

namespace app {

int RunReplay(const sdl::LaunchOptions& options, const std::string& file);

}  // namespace app
