/*
 * Moves posted calls through three lists: incoming under the lock, waiting until due, then
 * running. The lock is released before the calls run, so a call may itself post without a
 * deadlock.
 */
#include "backends/local/main_thread_queue.h"

#include <algorithm>

namespace backends::local {

MainThreadQueue::MainThreadQueue(engine::World& world) : world_(world) {
  world_.AddSystem(this);
}

MainThreadQueue::~MainThreadQueue() {
  world_.RemoveSystem(this);
}

void MainThreadQueue::Post(std::function<void()> call, double delaySeconds) {
  std::lock_guard lock(mutex_);
  // A negative delay counts as none; the due time is filled in when the input phase takes the
  // entry.
  incoming_.push_back({std::max(0.0, delaySeconds), 0.0, std::move(call)});
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return incoming_.size() + waiting_.size() + running_.size();
}

void MainThreadQueue::OnFramePhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Input) return;
  const double now = world_.time().unscaledTime();
  {
    std::lock_guard lock(mutex_);
    for (Entry& e : incoming_) {
      // A call with a 0.5 s delay taken in at 10.0 s runs in the first input phase at or after
      // 10.5 s.
      e.due = now + e.delay;
      waiting_.push_back(std::move(e));
    }
    incoming_.clear();
  }
  if (waiting_.empty()) return;
  // Due calls move out first: a call may post more, which wait for the next frame.
  running_.clear();
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->due <= now) {
      running_.push_back(std::move(*it));
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  for (Entry& e : running_) e.call();
  running_.clear();
}

}  // namespace backends::local
