/*
 * Shares the clips between a worker and the caller of Take through each slot's atomic state:
 * whoever moves it out of kWaiting makes the clip.
 */
#include "backends/sdl/background_synth.h"

#include "backends/audio/synth.h"

namespace backends::sdl {

BackgroundSynth::BackgroundSynth(std::vector<Job> jobs, int sampleRate, int channels)
    : rate_(sampleRate), channels_(channels) {
  for (Job& job : jobs) {
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    slots_.push_back(std::move(slot));
  }
  // Started last, since Run reads the slots without a lock and the list must not change any more.
  worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

BackgroundSynth::~BackgroundSynth() {
  worker_.request_stop();
}

BackgroundSynth::Result BackgroundSynth::Make(const Job& job) const {
  Result r;
  const audio::SynthDescription d = audio::ParseSynth(job.synth, &r.problem);
  r.pcm = audio::Synthesise(d, job.length, rate_, channels_);
  return r;
}

void BackgroundSynth::Run(const std::stop_token& stop) {
  for (auto& slot : slots_) {
    if (stop.stop_requested()) return;
    int waiting = kWaiting;
    if (!slot->state.compare_exchange_strong(waiting, kMaking)) continue;  // the main thread took it
    slot->promise.set_value(Make(slot->job));
    made_.fetch_add(1);
  }
}

std::optional<BackgroundSynth::Result> BackgroundSynth::Take(const std::string& name) {
  for (auto& slot : slots_) {
    if (slot->job.name != name) continue;
    int state = kWaiting;
    if (slot->state.compare_exchange_strong(state, kTaken)) return Make(slot->job);
    // The failed exchange has put the actual state into `state`. Only the first slot of a name is
    // looked at, so a duplicate is never handed over.
    if (state == kTaken) return std::nullopt;
    // Being made or made: wait for the worker's result.
    Result r = slot->future.get();
    // A future gives its result once; a later Take must stop at kTaken.
    slot->state.store(kTaken);
    return r;
  }
  return std::nullopt;
}

}  // namespace backends::sdl
