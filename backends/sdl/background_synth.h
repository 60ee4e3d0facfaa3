// Synthesises audio clips on a worker thread, so that making every sound of
// the game costs the start-up nothing: the worker goes through the clips in
// order while the loading card shows. Take hands one clip over; when the
// worker has not reached it yet, the caller makes it on the spot (the worker
// then skips it), and when the worker is making it, the caller waits for that
// clip only.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace backends::sdl {

class BackgroundSynth {
 public:
  struct Job {
    std::string name;    // the clip's name
    std::string synth;   // its description (backends/audio/synth.h)
    float length = 0.f;  // seconds
  };
  struct Result {
    std::vector<int16_t> pcm;  // interleaved, `channels` per frame
    std::string problem;       // what was wrong with the description, if anything
  };

  BackgroundSynth(std::vector<Job> jobs, int sampleRate, int channels);
  // Stops after the clip in progress.
  ~BackgroundSynth();
  BackgroundSynth(const BackgroundSynth&) = delete;
  BackgroundSynth& operator=(const BackgroundSynth&) = delete;

  // The clip `name`, once; nullopt when it was not queued or is taken.
  std::optional<Result> Take(const std::string& name);
  // Clips the worker has finished (for tests and the log).
  int made() const { return made_.load(); }

 private:
  enum State : int { kWaiting, kMaking, kTaken };
  struct Slot {
    Job job;
    std::atomic<int> state{kWaiting};
    std::promise<Result> promise;
    std::future<Result> future = promise.get_future();
  };
  Result Make(const Job& job) const;
  void Run(const std::stop_token& stop);

  int rate_;
  int channels_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::atomic<int> made_{0};
  std::jthread worker_;  // last: joined before the slots go
};

}  // namespace backends::sdl
