#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input::Input(World& world) : WorldSystem(world, SystemOrder::Input) {
  rawKeys_.reserve(8);
  keys_.reserve(8);
}

bool Input::GetKeyDown(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Input::SetPointer(bool pressed, glm::vec2 position) {
  if (pressed && !rawPressed_) rawPressedThisFrame_ = true;
  rawPressed_ = pressed;
  rawPosition_ = position;
}

void Input::OnFramePhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  const bool wasHeld = held_;
  const bool pressed = rawPressed_ || rawPressedThisFrame_;
  down_ = pressed && !wasHeld;
  up_ = wasHeld && !rawPressed_;
  // A tap shorter than a frame is down this frame and up the next.
  held_ = pressed && !(wasHeld && !rawPressed_);
  // Any input may show at once (a press lights a button, a drag moves an
  // item), so the frame that latches it is drawn.
  if (down_ || up_ || held_ || !rawKeys_.empty() || rawPosition_ != position_) world_.MarkChanged();
  position_ = rawPosition_;
  rawPressedThisFrame_ = false;
  keys_.swap(rawKeys_);
  rawKeys_.clear();
}

}  // namespace engine
