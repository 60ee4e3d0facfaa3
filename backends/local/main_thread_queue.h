// Hands the local services' results and reports to the main thread: a posted
// call runs at the input phase of a later frame, once its real-time delay has
// passed, never inside the frame (or the call) that posted it. Posting is
// safe from any thread; the calls run on the thread that steps the world.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/scene/world.h"

namespace local {

class MainThreadQueue : public engine::FrameSystem {
 public:
  explicit MainThreadQueue(engine::World& world);
  ~MainThreadQueue() override;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  void Post(std::function<void()> call, double delaySeconds = 0.0);
  // Calls posted and not yet run.
  size_t pending() const;

  void OnFramePhase(engine::FramePhase phase) override;

 private:
  struct Entry {
    double delay = 0.0;      // seconds, from the frame that takes the entry in
    double due = 0.0;        // real time at which it may run
    std::int64_t frame = 0;  // the frame in which it was posted
    std::function<void()> call;
  };

  engine::World& world_;
  std::atomic<std::int64_t> frame_{0};  // the frame a post made now belongs to
  mutable std::mutex mutex_;
  std::vector<Entry> incoming_;  // guarded by mutex_
  std::vector<Entry> waiting_;   // main thread only
  std::vector<Entry> running_;   // reused between frames
};

}  // namespace local
