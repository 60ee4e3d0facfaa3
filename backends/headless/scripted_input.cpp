/*
 * Queues pointer and key frames and plays them back one per world step. The building calls append
 * through Push, which also records how the script ends, so each call continues from the last
 * queued position, not from what has been played. Step sets the input before stepping the world,
 * so that frame already sees it.
 */
#include "backends/headless/scripted_input.h"

#include <algorithm>

namespace backends::headless {

void ScriptedInput::Push(bool pressed, glm::vec2 position) {
  frames_.push_back({pressed, position, std::nullopt});
  lastPressed_ = pressed;
  lastPosition_ = position;
}

ScriptedInput& ScriptedInput::Down(glm::vec2 pixels) {
  Push(true, pixels);
  return *this;
}

ScriptedInput& ScriptedInput::MoveTo(glm::vec2 pixels, int frames) {
  const glm::vec2 from = lastPosition_;
  const int n = std::max(frames, 1);
  // From x = 0 to 100 in 4 frames this gives 25, 50, 75 and 100. The last frame takes the target
  // itself, so rounding cannot miss it.
  for (int i = 1; i <= n; ++i)
    Push(true, i == n ? pixels : from + (pixels - from) * (static_cast<float>(i) / static_cast<float>(n)));
  return *this;
}

ScriptedInput& ScriptedInput::Hold(int frames) {
  for (int i = 0; i < frames; ++i) Push(true, lastPosition_);
  return *this;
}

ScriptedInput& ScriptedInput::Up() {
  Push(false, lastPosition_);
  return *this;
}

ScriptedInput& ScriptedInput::Tap(glm::vec2 pixels) {
  return Down(pixels).Up();
}

ScriptedInput& ScriptedInput::Wait(int frames) {
  for (int i = 0; i < frames; ++i) Push(false, lastPosition_);
  return *this;
}

ScriptedInput& ScriptedInput::Press(engine::Key key) {
  Push(lastPressed_, lastPosition_);
  frames_.back().key = key;
  return *this;
}

bool ScriptedInput::Step(engine::World& world, float dt) {
  const bool scripted = !frames_.empty();
  if (scripted) {
    const Frame f = frames_.front();
    frames_.pop_front();
    input_.SetPointer(f.pressed, f.position);
    if (f.key) input_.PressKey(*f.key);
  }
  world.Step(dt);
  return scripted;
}

int ScriptedInput::Run(engine::World& world, float dt) {
  int n = 0;
  while (!Done()) {
    Step(world, dt);
    ++n;
  }
  return n;
}

}  // namespace backends::headless
