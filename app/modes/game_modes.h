// The ways the game runs with the SDL window: in a window on a display, or
// offscreen for a screenshot. Both open the same set-up (window, sound,
// runtime, renderer) and return the process's exit code.
#pragma once

#include <chrono>
#include <string>

#include "app/runtime/game_runtime.h"
#include "backends/gl/render_stats.h"

namespace app {

struct LaunchOptions {
  RuntimeOptions runtime;  // runtime.screenSize is the window's size
  // --record: the player's pointer is written to this replay file when the
  // game quits. The world then steps in fixed 1/60 s frames, as a replay does,
  // as many as real time has passed, and the window keeps its size.
  std::string record;
  // How the game was started (argv[0]), for the commands the no-display
  // message offers.
  std::string program = "tidyshelf";
  // When the process started, for the start-up time.
  std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// The window until the player closes it, paced to the display or, where the
// display does not pace it, to 60 frames a second. With no display it says so
// and prints the commands that run without one (a screenshot, a replay, the
// window on a virtual display); the exit code is then 2.
int RunWindow(const LaunchOptions& options);

struct ScreenshotOptions {
  std::string file;  // .png
  int frames = 60;   // frames of 1/60 s before the picture is taken
  // Ten minutes of play, as long as the longest wait a replay may hold.
  static constexpr int kMaxFrames = 36000;
};

struct FrameTimes {
  double startupSeconds = 0.0;      // launch to the first presented frame
  double meanFrameSeconds = 0.0;    // events, world step, render and present
  backends::gl::RenderStats stats;  // of the last frame
};

// Renders on SDL's offscreen driver (no display needed), writes the PNG after
// the last frame and prints its path. 0 on success. With `play` (a replay,
// say), that runs in place of the screenshot's frames and the picture is the
// next frame drawn, with no further step; a non-zero code from it stops the
// run with that code and no picture.
int RunScreenshot(const LaunchOptions& options, const ScreenshotOptions& shot, FrameTimes* times = nullptr,
                  const PlayOnRuntime& play = {});

}  // namespace app
