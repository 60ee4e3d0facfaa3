// The page's read-only view of the game, for the browser test and for anyone
// curious in the browser's console. JavaScript calls (page.js wraps them):
//
//   Module.ccall('tidyshelf_state', 'string')   the puzzle as a replay prints it
//       (app/replay/replay.h), with the stored coins and level counters, the
//       screen size, frames stepped and drawn, touches seen, haptic pulses,
//       and whether the game is in its application pause and its sound
//       suspended
//   Module.ccall('tidyshelf_aim', 'string', ['number', 'number', 'number', 'number'], [kind, index, x, z])
//       where a finger sees basket `index`'s opening (kind 0), its cell [x, z]
//       (kind 1) or tray `index` (kind 2): {"pixel": [x, y]} in drawing-buffer
//       pixels from the bottom-left, or {"error": "..."}
//   Module.ccall('tidyshelf_control', 'string', ['string'], [path])
//       the middle of the button at `path` ("Lobby/Start", "HUD/Validate"):
//       {"pixel": [x, y], "shown": bool, "interactable": bool}
//   Module.ccall('tidyshelf_frames', 'string', ['number'], [since])
//       the frames after frame `since`: work (step and render) and the time
//       between frames, in milliseconds
//
// Nothing here changes the game: no call writes the stores or the scene.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/event.h"

namespace app {
class FrameDriver;
class GameRuntime;
}  // namespace app
namespace backends::web {
class WebAudio;
class WebHaptics;
class WebInput;
}  // namespace backends::web

namespace app::web {

// Times the page's frames: the work of each (step, render) and the time since
// the one before. Keeps the last kKept frames.
class FrameClock {
 public:
  static constexpr size_t kKept = 1200;

  // Milliseconds since the last call's `now` (0 the first time).
  double SinceLast(double now);
  void Record(double start, double end);

  int frames() const { return frames_; }
  double firstFrameEnd() const { return firstFrameEnd_; }
  struct Frame {
    int index = 0;
    double workMs = 0.0;
    double intervalMs = 0.0;
  };
  std::vector<Frame> Since(int index) const;

 private:
  std::vector<Frame> kept_;
  int frames_ = 0;
  double last_ = -1.0;
  double interval_ = 0.0;
  double firstFrameEnd_ = 0.0;
};

struct PageView {
  GameRuntime* runtime = nullptr;
  const FrameClock* clock = nullptr;
  const backends::web::WebHaptics* haptics = nullptr;
  const backends::web::WebInput* input = nullptr;
  const backends::web::WebAudio* audio = nullptr;  // null without sound
  const FrameDriver* driver = nullptr;
};

// Points the hook at the running game (once the runtime has started).
void InstallPageHook(const PageView& view);
// Keeps the last completion the tray row reported, as the replay does;
// called after each frame (the level manager may be new).
void FollowCompletion();

}  // namespace app::web
