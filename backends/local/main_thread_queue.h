// Hands the local services' results and reports to the main thread: a posted
// call runs at the queue's next input phase, once its real-time delay has
// passed, never inside the call that posted it (a call posted while the queue
// runs waits for the next frame). Posting is safe from any thread; the calls
// run on the thread that steps the world.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "engine/scene/world.h"

namespace backends::local {

class MainThreadQueue : public engine::FrameSystem {
 public:
  explicit MainThreadQueue(engine::World& world);
  ~MainThreadQueue() override;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // The delay counts from the input phase that takes the call in.
  void Post(std::function<void()> call, double delaySeconds = 0.0);
  // Calls posted and not yet run.
  size_t pending() const;

  void OnFramePhase(engine::FramePhase phase) override;

 private:
  struct Entry {
    double delay = 0.0;  // seconds
    double due = 0.0;    // real time at which it may run
    std::function<void()> call;
  };

  engine::World& world_;
  mutable std::mutex mutex_;
  std::vector<Entry> incoming_;  // guarded by mutex_
  std::vector<Entry> waiting_;   // main thread only
  std::vector<Entry> running_;   // reused between frames
};

}  // namespace backends::local
