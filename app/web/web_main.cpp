// tidyshelf in the browser: the page's main loop. Mounts the data folder in
// IndexedDB, then opens the canvas's WebGL 2 context, sound and vibration,
// builds the same runtime and renderer as the desktop window and steps one
// frame per animation frame of the browser.
//
// The page reads a few figures through a read-only hook (app/web/page_hook.h):
// the puzzle's state, where a finger sees a basket, a cell or a tray, and the
// frame times.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/runtime/frame_driver.h"
#include "app/runtime/game_runtime.h"
#include "app/web/page_hook.h"
#include "backends/gl/gl_renderer.h"
#include "backends/local/local_ads.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_canvas.h"
#include "backends/web/web_haptics.h"
#include "backends/web/web_input.h"
#include "backends/web/web_storage.h"
#include "backends/web/web_url_opener.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "game/flow/auto_load_scene.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataFolder = "/data";
constexpr const char* kContentFolder = "/content";  // packaged with the build

// Everything the page's game keeps, in the order each part needs the ones
// before it; members go in reverse: the input's listeners first, the renderer
// while its context lives, the runtime before the sound it plays through.
struct WebGame {
  std::unique_ptr<backends::web::WebCanvas> canvas;
  backends::web::WebHaptics haptics;
  backends::web::WebUrlOpener urlOpener;
  std::unique_ptr<backends::web::WebAudio> audio;
  std::optional<app::GameRuntime> runtime;
  backends::gl::GlRenderer renderer;
  // The canvas shows what was last drawn into it, so a still frame draws
  // nothing and the browser composites nothing new.
  std::optional<app::FrameDriver> driver;
  std::optional<backends::web::WebInput> input;
  app::web::FrameClock clock;
  bool warm = false;  // the renderer has made what the game scene needs
  // Clips still to make, one a frame, so that none is made mid-game and no
  // frame makes them all.
  std::vector<std::shared_ptr<const engine::AudioClip>> clipsToMake;
  // At rest the animation frames stop (each costs the browser a little even
  // when nothing is drawn): the loop sleeps until the next timed event, at
  // most kRestTickMs, or until input wakes it.
  bool resting = false;
  long restTimer = 0;
};

// Of each loading-card frame, the time the renderer may spend preparing the
// game scene.
constexpr double kWarmSecondsPerFrame = 0.012;
constexpr double kRestTickMs = 50.0;

// The page's one game: emscripten's main loop calls a plain function.
WebGame* Game() {
  static WebGame game;
  return &game;
}

// clang-format off
EM_JS(void, TidyshelfPageEvent, (const char* name), {
  const f = Module[UTF8ToString(name)];
  if (typeof f === "function") f();
});
#ifdef TIDYSHELF_TEST_PAGE
// The test page's address's ?ads= (test, none or fail), malloc'ed, or null.
EM_JS(char*, TidyshelfAdsParameter, (), {
  const v = new URLSearchParams(location.search).get("ads");
  if (!v) return 0;
  const n = lengthBytesUTF8(v) + 1;
  const p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
#endif
// clang-format on

// As in the desktop window, players see the on-screen test ads. Only the
// test page (the browser test plays with none, as replays do, so that it
// plays out the same every time) lets its address choose another mode: on
// the shipped page anyone could turn advertising off by editing the address.
backends::local::AdsMode AdsMode() {
#ifdef TIDYSHELF_TEST_PAGE
  char* text = TidyshelfAdsParameter();
  if (!text) return backends::local::AdsMode::Test;
  const std::string name = text;
  std::free(text);
  if (auto mode = backends::local::ParseAdsMode(name)) return *mode;
  engine::log::Error("Unknown ads mode \"{}\" in the page address; showing test ads", name);
#endif
  return backends::local::AdsMode::Test;
}

void Frame();

// Back to the animation frames: something moves, or input came.
void Wake() {
  WebGame& g = *Game();
  if (!g.resting) return;
  g.resting = false;
  if (g.restTimer) emscripten_clear_timeout(g.restTimer);
  g.restTimer = 0;
  emscripten_resume_main_loop();
}

// A frame at rest, run from a timer: an animation frame would cost more.
void RestTick(void*) {
  WebGame& g = *Game();
  g.restTimer = 0;
  if (g.resting) Frame();
}

void Rest(app::GameRuntime& runtime) {
  WebGame& g = *Game();
  const double nextMs = runtime.world().SecondsToNextTimedEvent() * 1000.0;
  // Something due in the coming frame: keep to the animation frames.
  if (nextMs < 1000.0 / 60.0) {
    Wake();
    return;
  }
  if (!g.resting) {
    g.resting = true;
    emscripten_pause_main_loop();
  }
  g.restTimer = emscripten_set_timeout(RestTick, std::min(nextMs, kRestTickMs), nullptr);
}

void Frame() {
  WebGame& g = *Game();
  app::GameRuntime& runtime = *g.runtime;
  const double start = emscripten_get_now();
  runtime.world().setScreenSize(g.canvas->UpdateSize());
  const app::FrameDriver::Result result = g.driver->Frame(g.clock.SinceLast(start) / 1000.0);
  if (result == app::FrameDriver::Result::Refused) {
    emscripten_cancel_main_loop();
    TidyshelfPageEvent("onStartFailed");
    return;
  }
  app::web::FollowCompletion();
  const double end = emscripten_get_now();
  g.clock.Record(start, end);
  if (g.clock.frames() == 1) {
    engine::log::Info("First frame drawn {:.0f} ms after the page started", end);
    TidyshelfPageEvent("onFirstFrame");
  } else {
    // While the loading card shows, the renderer makes what the game scene's
    // first frames and first shop openings would otherwise stop for.
    if (!g.warm && runtime.world().activeSceneIndex() != game::AutoLoadScene::kGameSceneIndex)
      g.warm = g.renderer.Warm(runtime.content().assets(), kWarmSecondsPerFrame);
    // Clips played before their turn are made on demand.
    if (g.audio && !g.clipsToMake.empty()) {
      g.audio->Prepare(*g.clipsToMake.back());
      g.clipsToMake.pop_back();
    }
  }
  // Start-up work left for later frames keeps them coming at full rate.
  const bool preparing =
      (!g.warm && runtime.world().activeSceneIndex() != game::AutoLoadScene::kGameSceneIndex) ||
      (g.audio && !g.clipsToMake.empty());
  if (result == app::FrameDriver::Result::Still && !preparing)
    Rest(runtime);
  else
    Wake();
}

// A hidden page (another tab, the home screen, a locked phone, a closing tab)
// is the game's application pause, as a phone app's background is: the
// welcome-back moment is stored, preferences reach storage now (no frame
// comes while hidden), and the sound stops mixing. Showing it again resumes.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  WebGame& g = *Game();
  if (!g.runtime) return EM_FALSE;
  const bool hidden = e->hidden != 0;
  // The frame driver writes the preferences as the pause begins.
  g.runtime->world().SetApplicationPaused(hidden);
  if (g.audio) g.audio->SetSuspended(hidden);
  Wake();
  return EM_FALSE;
}

void Start(const std::string& storageError) {
  WebGame& g = *Game();
  if (!storageError.empty())
    engine::log::Error("{}; progress lasts only while the page is open", storageError);
  std::string error;
  g.canvas = backends::web::WebCanvas::Create(kCanvas, &error);
  if (!g.canvas) {
    engine::log::Error("{}", error);
    TidyshelfPageEvent("onNoWebGL");
    return;
  }
  g.audio = backends::web::WebAudio::Open(&error);
  if (!g.audio) engine::log::Error("{}; the game runs without sound", error);

  app::RuntimeOptions options;
  options.dataDir = kDataFolder;
  options.contentDir = kContentFolder;
  options.screenSize = g.canvas->pixelSize();
  options.haptics = &g.haptics;
  options.urlOpener = &g.urlOpener;
  options.ads = AdsMode();
  options.audio = g.audio.get();
  // Every player's picks differ, as in the window.
  options.seed = engine::Random::EntropySeed();
  g.runtime.emplace(options);
  if (!g.renderer.Init()) {
    TidyshelfPageEvent("onNoWebGL");
    return;
  }
  g.renderer.SetContentRoot(kContentFolder);
  if (auto started = g.runtime->Start(); !started) {
    engine::log::Error("{}", started.message());
    TidyshelfPageEvent("onStartFailed");
    return;
  }
  if (g.audio) {
    g.audio->SetContentRoot(g.runtime->content().root());
    g.clipsToMake = g.runtime->DeclaredClips();
  }
  // Preferences are kept in memory until flushed; in a tab that may close at
  // any moment, each change goes to storage by the end of its frame, and at
  // once when the tab is hidden (no frame may follow).
  g.driver.emplace(*g.runtime, app::FrameDriver::Options{}, [&g] { g.renderer.Render(g.runtime->world()); });
  g.input.emplace(g.runtime->world(), g.runtime->input(), *g.canvas);
  g.input->SetOnEvent(Wake);
  app::web::InstallPageHook({&*g.runtime, &g.clock, &g.haptics, &*g.input, g.audio.get(), &*g.driver});
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
  // At the browser's animation frames; the hidden tab's are paused by the browser.
  emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace

int main() {
  backends::web::WebStorage::Mount(kDataFolder, Start);
  // The runtime stays alive after main returns: the page calls back.
  return 0;
}
