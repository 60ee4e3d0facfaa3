// The replay mode: `tidyshelf --replay FILE.json` plays a recorded script on
// the game scene without a window or renderer and prints the final state as
// JSON on stdout. A refused file is one line on stderr and exit code 1.
// With a screenshot (`--replay FILE.json --screenshot OUT.png`) the final
// frame is pictured instead: the caller hands in the picture taking (the
// screenshot mode), so that the replay itself needs no window.
#pragma once

#include <functional>
#include <string>

#include "app/runtime/game_runtime.h"

namespace app {

// Starts a runtime with `options`, runs `play` on it and pictures the frame it
// leaves; returns the exit code.
using PictureAfterPlay = std::function<int(const RuntimeOptions& options, const PlayOnRuntime& play)>;

int RunReplayMode(const RuntimeOptions& options, const std::string& file,
                  const PictureAfterPlay& picture = {});

}  // namespace app
