// Drives an engine::Input frame by frame from a script of pointer strokes, so
// tests and bots can play without a window:
//
//   backends::headless::ScriptedInput script(input);
//   script.Down(start).MoveTo(end, 10).Hold(5).Up();
//   while (!script.Done()) script.Step(world, 1.f / 60.f);
//
// Every call appends frames; each Step feeds one scripted frame to the input
// and runs one world frame. A stroke reads as pressed ("down") in its first
// frame, held in every frame of it, and released ("up") in the frame of Up.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace backends::headless {

class ScriptedInput {
 public:
  explicit ScriptedInput(engine::Input& input) : input_(input) {}

  // One frame with the pointer pressed at `pixels`.
  ScriptedInput& Down(glm::vec2 pixels);
  // `frames` frames still pressed, moving in a straight line from the last
  // scripted position; the last of them is at `pixels` (at least one frame).
  ScriptedInput& MoveTo(glm::vec2 pixels, int frames);
  // `frames` frames pressed without moving.
  ScriptedInput& Hold(int frames);
  // One frame with the pointer released where it last was.
  ScriptedInput& Up();
  // Down then Up: pressed for one frame, released in the next.
  ScriptedInput& Tap(glm::vec2 pixels);
  // `frames` frames with the pointer released (pauses between strokes).
  ScriptedInput& Wait(int frames);
  // A key press in the next frame, the pointer unchanged.
  ScriptedInput& Press(engine::Key key);

  // Feeds the next scripted frame (if any) to the input, then runs one world
  // frame of `dt` seconds. Returns false when the script had already ended;
  // the world still steps, with the pointer left as last scripted.
  bool Step(engine::World& world, float dt);
  // Steps until the script has ended; returns the number of frames run.
  int Run(engine::World& world, float dt);

  bool Done() const { return frames_.empty(); }
  std::size_t framesLeft() const { return frames_.size(); }

 private:
  struct Frame {
    bool pressed = false;
    glm::vec2 position{0.f};
    std::optional<engine::Key> key;
  };
  void Push(bool pressed, glm::vec2 position);

  engine::Input& input_;
  std::deque<Frame> frames_;
  bool lastPressed_ = false;  // the pointer as the end of the script leaves it
  glm::vec2 lastPosition_{0.f};
};

}  // namespace backends::headless
