#include "backends/sdl/game_modes.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>

#include "backends/gl/gl_renderer.h"
#include "backends/sdl/input_recorder.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptics.h"
#include "backends/sdl/sdl_window.h"
#include "engine/log/log.h"

namespace sdl {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void PrepareSounds(GameRuntime& runtime, SdlAudio& audio) {
  audio.SetContentRoot(runtime.content().root());
  for (const auto& clip : runtime.DeclaredClips()) audio.Prepare(*clip);
}

constexpr const char* kNoDisplay =
    "No display to open the game's window on ({}); --screenshot FILE.png and --replay FILE.json run without "
    "one";

}  // namespace

int RunWindow(const LaunchOptions& options) {
  if (!SdlWindow::DisplayAvailable()) {
    std::fprintf(stderr, "%s\n", fmt::format(kNoDisplay, "DISPLAY and WAYLAND_DISPLAY are unset").c_str());
    return 2;
  }
  std::string error;
  const bool recording = !options.record.empty();
  // A recording is replayed on one screen size, so its window keeps one.
  auto window = SdlWindow::Create({.size = options.runtime.screenSize, .resizable = !recording}, &error);
  if (!window) {
    std::fprintf(stderr, "%s\n", fmt::format(kNoDisplay, error).c_str());
    return 2;
  }
  SdlHaptics haptics;
  auto audio = SdlAudio::Open({}, &error);
  if (!audio) engine::log::Error("{}; the game runs without sound", error);

  RuntimeOptions ro = options.runtime;
  ro.haptics = &haptics;
  ro.audio = audio.get();
  ro.screenSize = window->pixelSize();
  GameRuntime runtime(ro);
  backends::gl::GlRenderer renderer;
  if (!renderer.Init()) return 1;
  if (!runtime.Start()) return 1;  // the refusal is logged

  const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool first = true;
  InputRecorder recorder;
  while (window->PumpEvents(runtime.world(), runtime.input())) {
    const Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a debugger) counts as one slow frame, not
    // a jump through the game's timers.
    float dt = static_cast<float>(std::clamp(static_cast<double>(now - last) * tick, 0.0, 0.1));
    last = now;
    // A replay steps by one fixed delta; the recorded session must match it
    // frame for frame (vsync keeps it near real time).
    if (recording) dt = recorder.dt();
    runtime.world().Step(dt);
    // A scene that a load during play refused (logged by the loader) leaves
    // nothing to play.
    if (runtime.content().refusedScene()) return 1;
    if (recording) recorder.AfterFrame(runtime.world(), runtime.input());
    renderer.Render(runtime.world());
    window->Swap();
    if (first) {
      engine::log::Info("First frame presented {:.0f} ms after launch",
                        Seconds(Clock::now() - options.launched) * 1000.0);
      // Synthesising every clip takes a moment; do it once the window shows
      // something rather than before. Clips played earlier are made on demand.
      if (audio) PrepareSounds(runtime, *audio);
      first = false;
    }
    // Minimised or in the background: no need to draw at full rate.
    if (runtime.world().applicationPaused()) SDL_Delay(50);
  }
  if (recording && !recorder.Write(options.record)) return 1;
  return 0;
}

int RunScreenshot(const LaunchOptions& options, const ScreenshotOptions& shot, FrameTimes* times,
                  const PlayBeforeShot& play) {
  // Offscreen through EGL: no display server needed. Sound is not wanted.
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  const glm::ivec2 size = options.runtime.screenSize;
  auto window = SdlWindow::Create({.size = size, .resizable = false, .vsync = false}, &error);
  if (!window) {
    engine::log::Error("Screenshot: {}", error);
    return 1;
  }
  auto audio = SdlAudio::Open({}, &error);
  RuntimeOptions ro = options.runtime;
  ro.audio = audio.get();
  GameRuntime runtime(ro);
  backends::gl::GlRenderer renderer;
  if (!renderer.Init()) return 1;
  if (!runtime.Start()) return 1;  // the refusal is logged

  if (play)
    if (const int code = play(runtime); code != 0) return code;

  const int frames = play ? 1 : std::max(1, shot.frames);
  FrameTimes measured;
  const Clock::time_point loopStart = Clock::now();
  bool written = false;
  InputRecorder recorder;
  for (int i = 0; i < frames; ++i) {
    window->PumpEvents(runtime.world(), runtime.input());
    // The window may not be resized by a screenshot run; keep the asked size.
    runtime.world().setScreenSize(size);
    if (!play) {
      runtime.world().Step(recorder.dt());
      if (runtime.content().refusedScene()) return 1;
      if (!options.record.empty()) recorder.AfterFrame(runtime.world(), runtime.input());
    }
    renderer.Render(runtime.world());
    // Read the last frame before presenting it: after a swap the back
    // buffer's contents are undefined.
    if (i == frames - 1) written = renderer.WritePng(shot.file, size.x, size.y);
    window->Swap();
    if (i == 0) measured.startupSeconds = Seconds(Clock::now() - options.launched);
  }
  measured.meanFrameSeconds = Seconds(Clock::now() - loopStart) / frames;
  measured.stats = renderer.stats();
  engine::log::Info(
      "Screenshot: first frame presented {:.0f} ms after launch; mean frame {:.2f} ms over {} frames "
      "({} draw calls, {} mesh instances) on {}",
      measured.startupSeconds * 1000.0, measured.meanFrameSeconds * 1000.0, frames, measured.stats.drawCalls,
      measured.stats.meshInstances, window->driver());
  if (times) *times = measured;
  if (!options.record.empty() && !play && !recorder.Write(options.record)) return 1;
  if (!written) return 1;
  std::printf("%s\n", shot.file.c_str());
  return 0;
}

}  // namespace sdl
