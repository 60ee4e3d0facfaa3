// Records what a player did in the game scene as a replay file, so that a
// session in the window can be played again headless with --replay.
//
//   app::InputRecorder recorder(1.f / 60.f, seed);  // the seed the runtime was given
//   while (...) { pump events; world.Step(recorder.dt()); recorder.AfterFrame(world, input); }
//   recorder.Write("session.json");
//
// Recording begins with the first frame of the game scene, like a replay
// does; the level is the one that scene builds. Each frame's pointer, as the
// game saw it, becomes part of a stroke or of a wait: a stroke that never
// moved is a touch, any other a drag over the pixels it visited, one per
// frame. The replay steps by one fixed delta, so a recorded session must be
// stepped by dt() too; it draws the game's random picks from the same seed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"

namespace app {

class InputRecorder {
 public:
  // One frame as the game saw it.
  struct Sample {
    bool pressed = false;     // down or held in this frame
    glm::vec2 position{0.f};  // pixels, origin bottom-left
    bool started = false;     // the game screen was entered before this frame, not by the pointer
  };

  explicit InputRecorder(float dt = 1.f / 60.f, uint32_t seed = engine::Random::kDefaultSeed)
      : dt_(dt), seed_(seed) {}

  float dt() const { return dt_; }
  uint32_t seed() const { return seed_; }
  // Call after every world frame.
  void AfterFrame(engine::World& world, const engine::Input& input);

  bool recording() const { return begun_; }
  const std::string& level() const { return level_; }
  int frames() const { return static_cast<int>(samples_.size()); }
  glm::ivec2 screenSize() const { return screen_; }

  // The replay document of everything recorded so far.
  nlohmann::json ToReplay() const;
  // Writes ToReplay() atomically and logs what was written. False, with an
  // error logged, when nothing could be recorded or the write failed.
  bool Write(const std::filesystem::path& file) const;

  // The replay actions for frames of one screen: strokes, waits and starts.
  // Positions off the screen are kept at its edge, where a replay accepts
  // them.
  static nlohmann::json Actions(const std::vector<Sample>& samples, glm::ivec2 screen);

 private:
  float dt_;
  uint32_t seed_;
  bool begun_ = false;
  int settling_ = 0;  // frames of the game scene before the first recorded one
  bool wasGame_ = false;
  bool pendingStart_ = false;  // a start while the level settled goes on the first frame
  std::string level_;
  glm::ivec2 screen_{0};
  std::vector<Sample> samples_;
};

}  // namespace app
