// One frame of a running game, the same for the desktop window and the
// browser page: steps the world, writes the preferences when the policy says,
// and draws only when something visible changed since the picture last shown.
//
//   app::FrameDriver driver(runtime, app::FrameDriver::Options{}, [&] { renderer.Render(world);
//   window.Swap(); }); while (running) {
//     if (driver.Frame(realSeconds) == app::FrameDriver::Result::Refused) return 1;
//     ... sleep until the next frame is due (or input arrives) ...
//   }
//
// The loops keep what only they can do: reading events, measuring real time,
// sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/runtime/game_runtime.h"

namespace app {

// When the preference store's changes reach the disk (the store keeps them in
// memory until flushed, and a killed process never flushes at exit).
struct PrefsFlush {
  // At the end of the frame that changed them.
  bool afterChangingFrame = true;
  // As soon as the game pauses or loses focus, as a phone's store does: a
  // paused game may be killed without another frame.
  bool onPause = true;
};

class FrameDriver : private engine::FrameSystem {
 public:
  struct Options {
    PrefsFlush prefs;
    // Leaves out frames whose picture would be the one already shown; false
    // draws every frame.
    bool skipStillFrames = true;
  };
  // Draws the world's picture and shows it (render and swap).
  using Present = std::function<void()>;

  enum class Result {
    Presented,  // something changed and was drawn
    Still,      // nothing visible changed: nothing drawn, the last picture stands
    Refused,    // a scene the loader refused (logged) leaves nothing to play
  };

  FrameDriver(GameRuntime& runtime, Options options, Present present);
  ~FrameDriver() override;
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  // A stall longer than this (a dragged window, a tab in the background)
  // counts as one slow frame, not a jump through the game's timers.
  static constexpr double kMaxFrameSeconds = 0.1;

  // One frame that lasted `realSeconds` of real time: Step, then Show.
  Result Frame(double realSeconds);
  // Steps the world by `dt` and flushes what the policy says; no drawing (a
  // recording steps several fixed frames before it draws once).
  Result Step(float dt);
  // Draws and presents when the picture changed since the last one shown (or
  // always, without skipStillFrames). True when it presented.
  bool Show();

  // The next Show draws even if nothing changed in the world: the window's
  // contents were lost or exposed.
  void Invalidate() { invalidated_ = true; }
  // Whether the world changed since the picture last presented.
  bool changed() const;

  int64_t framesStepped() const { return framesStepped_; }
  int64_t framesPresented() const { return framesPresented_; }

 private:
  void OnFramePhase(engine::FramePhase) override {}
  void OnApplicationPause(bool paused) override;

  GameRuntime& runtime_;
  Options options_;
  Present present_;
  std::optional<uint64_t> shown_;  // the world's visual version last presented
  bool invalidated_ = false;
  int64_t framesStepped_ = 0;
  int64_t framesPresented_ = 0;
};

}  // namespace app
