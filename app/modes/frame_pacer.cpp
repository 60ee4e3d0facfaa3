#include "app/modes/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace app {

FramePacer::FramePacer(double periodSeconds)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds))),
      due_(Clock::now()) {}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point due, Clock::time_point now,
                                               Clock::duration period) {
  const Clock::time_point next = due + period;
  return now - next > period ? now : next;
}

void FramePacer::Wait() {
  std::this_thread::sleep_until(Advance());
}

FramePacer::Clock::time_point FramePacer::Advance() {
  // A loop woken before its frame was due (by input) keeps that frame's
  // time, rather than pushing the beat further ahead at every wake.
  const Clock::time_point now = Clock::now();
  if (now < due_) return due_;
  due_ = Next(due_, now, period_);
  return due_;
}

int FixedFrames::Take(double realSeconds) {
  owed_ += realSeconds;
  int frames = 0;
  // A hair of slack, so that a loop paced at exactly the frame rate does not
  // drift a frame behind through rounding.
  while (owed_ >= frame_ * (1.0 - 1e-6) && frames < max_) {
    owed_ -= frame_;
    ++frames;
  }
  if (frames == max_) owed_ = std::min(owed_, frame_);
  return frames;
}

}  // namespace app
