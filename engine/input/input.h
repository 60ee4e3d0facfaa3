// Pointer and key input, polled by behaviours in their per-frame steps.
//
// A backend (window or scripted) reports the raw state before each frame;
// the world latches it at the input phase, so every behaviour of one frame
// sees the same edges. Positions are pixels with the origin at the bottom-left.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/world.h"

namespace engine {

enum class Key { A, Escape, Space, Enter, Left, Right, Up, Down, Backspace };

class Input : public WorldSystem<Input> {
 public:
  explicit Input(World& world);

  // --- read by behaviours (the primary pointer: first touch or left button) ---
  bool GetMouseButtonDown() const { return down_; }
  bool GetMouseButton() const { return held_; }
  bool GetMouseButtonUp() const { return up_; }
  glm::vec2 mousePosition() const { return position_; }
  bool GetKeyDown(Key key) const;

  // --- fed by a backend, before the frame ---
  void SetPointer(bool pressed, glm::vec2 position);
  void SetPointerPosition(glm::vec2 position) { rawPosition_ = position; }
  void PressKey(Key key) { rawKeys_.push_back(key); }

  void OnFramePhase(FramePhase phase) override;

 private:
  bool rawPressed_ = false;
  bool rawPressedThisFrame_ = false;  // a press that began and ended between frames still counts
  glm::vec2 rawPosition_{0.f};
  std::vector<Key> rawKeys_;

  bool down_ = false, held_ = false, up_ = false;
  glm::vec2 position_{0.f};
  std::vector<Key> keys_;
};

}  // namespace engine
