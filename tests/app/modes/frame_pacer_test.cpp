// The window loop's pacing where the display does not pace it: frames fall
// due one period apart, a loop that fell far behind starts afresh, and the
// wait sleeps rather than spins.
#include "app/modes/frame_pacer.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

using app::FramePacer;
using namespace std::chrono_literals;

TEST(FramePacerTest, FramesFallDueOnePeriodApartUnlessFarBehind) {
  const FramePacer::Clock::time_point t0{};
  const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(16ms);
  EXPECT_EQ(FramePacer::Next(t0, t0 + 5ms, period), t0 + period) << "early: wait for the next frame";
  EXPECT_EQ(FramePacer::Next(t0, t0 + 20ms, period), t0 + period) << "a little late: keep the beat";
  EXPECT_EQ(FramePacer::Next(t0, t0 + 100ms, period), t0 + 100ms) << "far behind: start afresh";
}

TEST(FramePacerTest, WaitingSleepsThroughTheFrame) {
  FramePacer pacer(0.01);
  const auto start = FramePacer::Clock::now();
  const std::clock_t cpu = std::clock();
  for (int i = 0; i < 10; ++i) pacer.Wait();
  const double wall = std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
  const double used = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  EXPECT_GE(wall, 0.095);
  EXPECT_LT(used, wall * 0.5) << "the wait spun instead of sleeping";
}

// A recording steps as many 1/60 s frames as real time has passed, whatever
// the loop's own rate: a 0.1 s tap is six frames both at 250 and at 30 loops
// a second; a long stall is not made up for.
TEST(FixedFramesTest, RealTimeBecomesFixedFrames) {
  struct Case {
    const char* name;
    double loopSeconds;
    int loops;
    int frames;
  };
  for (const Case& c : {Case{"Fast loop", 0.004, 25, 6}, Case{"Slow loop", 1.0 / 30.0, 3, 6},
                        Case{"Display rate", 1.0 / 60.0, 60, 60}}) {
    app::FixedFrames clock(1.0 / 60.0);
    int frames = 0;
    for (int i = 0; i < c.loops; ++i) frames += clock.Take(c.loopSeconds);
    EXPECT_EQ(frames, c.frames) << c.name;
  }
  app::FixedFrames clock(1.0 / 60.0, 4);
  EXPECT_EQ(clock.Take(1.0), 4) << "a stall";
  EXPECT_LE(clock.Take(0.0), 1) << "is not made up for";
}

}  // namespace
