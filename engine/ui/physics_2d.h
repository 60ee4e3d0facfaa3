// 2D trigger contacts. At every fixed step it tests every pair of active,
// enabled 2D colliders (the world's list of them, in hierarchy order) on different objects, at least one a
// trigger, and when a pair that did not overlap at the previous step overlaps now, calls OnTriggerEnter2D on
// every component of both objects (each told the other object's collider). A pair that keeps overlapping is
// not reported again; after it separates, or one side is disabled, a new overlap is a new contact.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ui/rect.h"

#include "engine/scene/world.h"

namespace engine {

class Collider2D;

class Physics2D : public WorldSystem<Physics2D> {
 public:
  explicit Physics2D(World& world);

  // Runs one contact pass now (the fixed step calls it).
  void Step();
  // Pairs overlapping at the last pass.
  size_t contactCount() const { return contacts_.size(); }

  void OnFramePhase(FramePhase phase) override;

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  struct Live {
    Collider2D* collider;
    Quad shape;
  };
  std::vector<Key> contacts_;  // sorted
  // Scratch kept between steps, so that a steady step allocates nothing.
  std::vector<Live> live_;
  std::vector<Key> now_;
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun_;
};

}  // namespace engine
