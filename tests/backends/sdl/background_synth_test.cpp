// Clips made on the worker are the clips the main thread would make, each
// handed over once, whoever gets to it first.
#include "backends/sdl/background_synth.h"

#include <gtest/gtest.h>

#include "backends/audio/synth.h"

namespace backends::sdl {
namespace {

std::vector<int16_t> Direct(const BackgroundSynth::Job& job) {
  return audio::Synthesise(audio::ParseSynth(job.synth), job.length, 44100, 2);
}

TEST(BackgroundSynthTest, HandsEachClipOverOnceWithTheSamplesTheMainThreadWouldMake) {
  const std::vector<BackgroundSynth::Job> jobs = {
      {"audio/win", R"({"wave":"triangle","notes":[523,659,784],"decay":1.2})", 1.2f},
      {"audio/pad", R"({"wave":"sine","tempo":96,"notes":[262,330],"volume":0.3})", 3.f},
      {"audio/sort", R"({"wave":"noise","frequency":900,"sweep":2400,"decay":0.25})", 0.3f},
  };
  BackgroundSynth synth(jobs, 44100, 2);
  // The last first: the main thread may get there before the worker.
  for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {
    SCOPED_TRACE(it->name);
    std::optional<BackgroundSynth::Result> r = synth.Take(it->name);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->problem.empty()) << r->problem;
    EXPECT_EQ(r->pcm, Direct(*it));
    EXPECT_FALSE(synth.Take(it->name).has_value()) << "taken twice";
  }
  EXPECT_FALSE(synth.Take("audio/unknown").has_value());
}

TEST(BackgroundSynthTest, ReportsWhatIsWrongWithADescription) {
  BackgroundSynth synth({{"audio/odd", R"({"wave":"kazoo"})", 0.1f}}, 22050, 1);
  std::optional<BackgroundSynth::Result> r = synth.Take("audio/odd");
  ASSERT_TRUE(r.has_value());
  EXPECT_NE(r->problem, "");
}

}  // namespace
}  // namespace backends::sdl
