// Game time: scaled and real (unscaled) clocks advanced once per frame, and
// seeded random numbers. Tests inject exact frame deltas.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  // Scaled seconds of the current frame; 0 while the time scale is 0.
  float deltaTime() const { return delta_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  // Scaled seconds since start-up.
  double time() const { return time_; }
  // Real seconds since start-up, whatever the time scale.
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return unscaledTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  float timeScale() const { return scale_; }
  void setTimeScale(float scale) { scale_ = scale < 0.f ? 0.f : scale; }
  int64_t frameCount() const { return frames_; }

  // Starts a new frame that lasted `realSeconds`.
  void BeginFrame(float realSeconds) {
    if (realSeconds < 0.f) realSeconds = 0.f;
    unscaledDelta_ = realSeconds;
    delta_ = realSeconds * scale_;
    unscaledTime_ += realSeconds;
    time_ += delta_;
    ++frames_;
  }

 private:
  float delta_ = 0.f;
  float unscaledDelta_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  float scale_ = 1.f;
  int64_t frames_ = 0;
};

// Uniform random numbers from a seeded generator. A world starts on the fixed
// seed, so that tests, replays and tools play out the same every time; a game
// that a player plays is reseeded from EntropySeed() at start-up.
class Random {
 public:
  static constexpr uint32_t kDefaultSeed = 12345u;
  // A seed from the system's entropy source: another one every launch.
  static uint32_t EntropySeed() { return std::random_device{}(); }

  explicit Random(uint32_t seed = kDefaultSeed) : engine_(seed) {}
  void Seed(uint32_t seed) { engine_.seed(seed); }
  // A float in [min, max].
  float Range(float min, float max) {
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(engine_);
  }
  // An int in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (max <= min + 1) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937 engine_;
};

}  // namespace engine
