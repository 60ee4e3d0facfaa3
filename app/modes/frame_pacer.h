// Keeps a loop to a frame rate by sleeping, for windows whose buffer swap
// does not wait for the display (no vsync, a virtual display): without it the
// loop would spin through frames as fast as the processor allows.
//
//   FramePacer pacer(1.0 / 60.0);
//   while (running) { step; render; swap; pacer.Wait(); }
//
// Where the swap does wait for the display, a frame already takes its period
// and Wait returns at once.
#pragma once

#include <chrono>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(double periodSeconds);

  // Sleeps until the next frame is due: one period after the last one was.
  void Wait();
  // When the next frame is due, for a loop that sleeps its own way (waiting
  // for input, say); counts as waited. Called again before that time, it
  // gives the same time.
  Clock::time_point Advance();

  // When the frame after `due` is due, seen at `now`: one period later, or
  // `now` when the loop has fallen more than a period behind (it starts
  // afresh instead of rushing through short frames to catch up).
  static Clock::time_point Next(Clock::time_point due, Clock::time_point now, Clock::duration period);

 private:
  Clock::duration period_;
  Clock::time_point due_;
};

// Real time counted out in fixed frames: a recording steps the world by the
// replay's one fixed delta, as many frames as real time has passed, so that
// its replay plays at the speed the session was played.
class FixedFrames {
 public:
  explicit FixedFrames(double frameSeconds, int maxPerCall = 4) : frame_(frameSeconds), max_(maxPerCall) {}

  // How many frames are due after `realSeconds` more of real time. A stall
  // longer than maxPerCall frames is not made up for.
  int Take(double realSeconds);

 private:
  double frame_;
  int max_;
  double owed_ = 0.0;
};

}  // namespace app
