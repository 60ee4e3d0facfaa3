#include "app/modes/game_modes.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <SDL.h>

#include "app/modes/frame_pacer.h"
#include "app/replay/input_recorder.h"
#include "app/runtime/frame_driver.h"
#include "backends/gl/gl_api.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/desktop_notifier.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptics.h"
#include "backends/sdl/sdl_url_opener.h"
#include "backends/sdl/sdl_window.h"
#include "engine/log/log.h"
#include "game/flow/auto_load_scene.h"

namespace app {

namespace {

// Of each loading-card frame (which draws little), the time the renderer may
// spend preparing the game scene.
constexpr double kWarmSecondsPerFrame = 0.012;

using Clock = std::chrono::steady_clock;
using backends::sdl::SdlAudio;
using backends::sdl::SdlHaptics;
using backends::sdl::SdlWindow;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The window's frame rate where the display does not pace it.
constexpr double kFrameSeconds = 1.0 / 60.0;
// Frames a recording may step in one pass of the loop to catch up with real time.
constexpr int kMaxStepsPerLoop = 4;

// What to run where no window can open: nothing has failed, the window just
// has nowhere to show.
std::string NoDisplay(const std::string& why, const std::string& program) {
  return fmt::format(
      "No display to open the game's window on ({}). Nothing failed; without a display these run:\n"
      "  a picture of the first level:    {} --screenshot shot.png\n"
      "  a replay, its final state:       {} --replay tests/game/e2e/replays/first_level.json\n"
      "  a replay, its final frame:       {} --replay tests/game/e2e/replays/first_level.json --screenshot "
      "shot.png\n"
      "  the window on a virtual display: xvfb-run -s \"-screen 0 1080x1920x24\" {}  (Debian package xvfb)",
      why, program, program, program, program);
}

// What both modes set up, in the order each part needs the ones before it:
// the window (its GL context), haptics, sound, the runtime built around them
// and the renderer. Members go in the reverse order: the renderer while its
// context lives, the runtime before the sound it plays through.
class Session {
 public:
  struct Options {
    backends::sdl::WindowOptions window;
    bool haptics = false;
    // A game without sound says so; a screenshot has none to miss.
    bool reportSilence = false;
  };

  explicit Session(const Options& options) : options_(options) {}

  // Opens the window; false with the reason in `error` when none opens.
  bool OpenWindow(std::string* error) {
    window = SdlWindow::Create(options_.window, error);
    if (!window) return false;
    if (options_.haptics) haptics.emplace();
    return true;
  }
  // Then the sound (the game runs silent without it), the runtime, the
  // renderer and the game's start. False, logged, when the renderer or the
  // game cannot start.
  bool Start(RuntimeOptions runtimeOptions) {
    std::string error;
    audio = SdlAudio::Open({}, &error);
    if (!audio && options_.reportSilence) engine::log::Error("{}; the game runs without sound", error);
    runtimeOptions.haptics = haptics ? &*haptics : nullptr;
    runtimeOptions.audio = audio.get();
    runtimeOptions.urlOpener = &urlOpener;
    runtime.emplace(runtimeOptions);
    if (!renderer.Init()) return false;
    renderer.SetContentRoot(runtime->content().root());
    if (!runtime->Start()) return false;  // a refusal is logged by the runtime
    if (audio) {
      // Every clip the asset files declare is made on a worker while the
      // loading card shows, so that none is synthesised mid-game and start-up
      // waits for none.
      audio->SetContentRoot(runtime->content().root());
      audio->PrepareInBackground(runtime->DeclaredClips());
    }
    return true;
  }

  std::unique_ptr<SdlWindow> window;
  std::optional<SdlHaptics> haptics;
  std::unique_ptr<SdlAudio> audio;
  backends::sdl::SdlUrlOpener urlOpener;
  std::optional<GameRuntime> runtime;
  backends::gl::GlRenderer renderer;

 private:
  Options options_;
};

}  // namespace

int RunWindow(const LaunchOptions& options) {
  if (!SdlWindow::DisplayAvailable()) {
    std::fprintf(stderr, "%s\n", NoDisplay("DISPLAY and WAYLAND_DISPLAY are unset", options.program).c_str());
    return 2;
  }
  const bool recording = !options.record.empty();
  // A recording is replayed on one screen size, so its window keeps one.
  Session session({.window = {.size = options.runtime.screenSize, .resizable = !recording},
                   .haptics = true,
                   .reportSilence = true});
  std::string error;
  if (!session.OpenWindow(&error)) {
    std::fprintf(stderr, "%s\n", NoDisplay(error, options.program).c_str());
    return 2;
  }
  RuntimeOptions runtimeOptions = options.runtime;
  runtimeOptions.screenSize = session.window->pixelSize();
  if (!session.Start(runtimeOptions)) return 1;
  SdlWindow& window = *session.window;
  GameRuntime& runtime = *session.runtime;
  // A reminder that comes due while the game runs shows on the desktop.
  backends::sdl::DesktopNotifier notifier;
  runtime.services().notifications.SetPresenter(
      [&notifier](const game::LocalNotification& n) { notifier.Show(n.title, n.body); });

  const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool gameSceneShown = false;
  bool warm = false;
  // A session that a player may report is replayed on the seed it ran with.
  engine::log::Info("Random seed {}", runtimeOptions.seed);
  InputRecorder recorder(kReplayFrameSeconds, runtimeOptions.seed);
  FramePacer pacer(kFrameSeconds);
  FixedFrames recordedFrames(recorder.dt(), kMaxStepsPerLoop);
  FrameDriver driver(runtime, {}, [&] {
    session.renderer.Render(runtime.world());
    window.Swap();
  });
  while (window.PumpEvents(runtime.world(), runtime.input())) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last) * tick;
    last = now;
    bool presented = false;
    if (recording) {
      // A replay steps by one fixed delta, so a recording steps by it too, as
      // many frames as real time has passed: the replay then plays at the
      // speed the session was played, and a short tap stays short.
      for (int steps = recordedFrames.Take(std::min(real, FrameDriver::kMaxFrameSeconds)); steps > 0;
           --steps) {
        if (driver.Step(recorder.dt()) == FrameDriver::Result::Refused) return 1;
        recorder.AfterFrame(runtime.world(), runtime.input());
      }
      presented = driver.Show();
    } else {
      const FrameDriver::Result result = driver.Frame(real);
      if (result == FrameDriver::Result::Refused) return 1;
      presented = result == FrameDriver::Result::Presented;
    }
    const bool loading = runtime.world().activeSceneIndex() != game::AutoLoadScene::kGameSceneIndex;
    if (loading && !warm) {
      // While the loading card shows, the renderer makes what the game
      // scene's first frames and first shop openings would otherwise stop
      // for. What is left when the game scene comes is made on first sight.
      warm = session.renderer.Warm(runtime.content().assets(), kWarmSecondsPerFrame);
      if (warm)
        engine::log::Info("Renderer ready for the game scene {:.0f} ms after launch",
                          Seconds(Clock::now() - options.launched) * 1000.0);
    }
    if (presented && !gameSceneShown && !loading) {
      // What a player waits for: the lobby, after the loading card's delay.
      engine::log::Info("Game scene's first frame presented {:.0f} ms after launch",
                        Seconds(Clock::now() - options.launched) * 1000.0);
      gameSceneShown = true;
    }
    if (presented && driver.framesPresented() == 1)
      engine::log::Info("First frame presented {:.0f} ms after launch",
                        Seconds(Clock::now() - options.launched) * 1000.0);
    const Clock::time_point due = pacer.Advance();
    if (runtime.world().applicationPaused()) {
      // Minimised or in the background: the game's logic need not run at
      // full rate; an event (the focus back) wakes it.
      window.WaitForEvent(0.05);
    } else if (presented) {
      // Where the swap does not wait for the display (no vsync, a virtual
      // display), the loop would spin: it sleeps out the rest of the frame.
      std::this_thread::sleep_until(due);
    } else {
      // Nothing to draw: the logic ticks on at the frame rate, and input
      // wakes it at once so that a touch is not a frame late.
      window.WaitForEvent(Seconds(due - Clock::now()));
    }
  }
  if (recording && !recorder.Write(options.record)) return 1;
  return 0;
}

int RunScreenshot(const LaunchOptions& options, const ScreenshotOptions& shot, FrameTimes* times,
                  const PlayOnRuntime& play) {
  // Offscreen through EGL: no display server needed. Sound is not wanted.
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  const glm::ivec2 size = options.runtime.screenSize;
  Session session({.window = {.size = size, .resizable = false, .vsync = false}});
  std::string error;
  if (!session.OpenWindow(&error)) {
    engine::log::Error("Screenshot: {}", error);
    return 1;
  }
  if (!session.Start(options.runtime)) return 1;
  SdlWindow& window = *session.window;
  GameRuntime& runtime = *session.runtime;

  if (play)
    if (const int code = play(runtime); code != 0) return code;

  const int frames = play ? 1 : std::max(1, shot.frames);
  FrameTimes measured;
  const Clock::time_point loopStart = Clock::now();
  bool written = false;
  InputRecorder recorder(kReplayFrameSeconds, options.runtime.seed);
  for (int i = 0; i < frames; ++i) {
    // A quit request (SIGTERM, SIGINT) ends the run without a picture.
    if (!window.PumpEvents(runtime.world(), runtime.input())) {
      engine::log::Error("Screenshot: asked to quit after {} of {} frames; no picture written", i, frames);
      return 1;
    }
    // The window may not be resized by a screenshot run; keep the asked size.
    runtime.world().setScreenSize(size);
    if (!play) {
      runtime.world().Step(recorder.dt());
      if (runtime.content().refusedScene()) return 1;
      if (!options.record.empty()) recorder.AfterFrame(runtime.world(), runtime.input());
    }
    session.renderer.Render(runtime.world());
    // Read the last frame before presenting it: after a swap the back
    // buffer's contents are undefined.
    if (i == frames - 1) written = session.renderer.WritePng(shot.file, size.x, size.y);
    window.Swap();
    // Offscreen, the swap does not wait for the frame: without this the
    // software driver keeps every frame's buffers queued (2.3 GB by 2,400
    // frames where the window stays at 160 MB).
    glFinish();
    if (i == 0) measured.startupSeconds = Seconds(Clock::now() - options.launched);
  }
  measured.meanFrameSeconds = Seconds(Clock::now() - loopStart) / frames;
  measured.stats = session.renderer.stats();
  engine::log::Info(
      "Screenshot: first frame presented {:.0f} ms after launch; mean frame {:.2f} ms over {} frames "
      "({} draw calls, {} mesh instances) on {}",
      measured.startupSeconds * 1000.0, measured.meanFrameSeconds * 1000.0, frames, measured.stats.drawCalls,
      measured.stats.meshInstances, window.driver());
  if (times) *times = measured;
  if (!options.record.empty() && !play && !recorder.Write(options.record)) return 1;
  if (!written) return 1;
  std::printf("%s\n", shot.file.c_str());
  return 0;
}

}  // namespace app
