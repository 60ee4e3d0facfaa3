#include "engine/ui/physics_2d.h"

#include <algorithm>
#include <vector>

#include "engine/scene/component_list.h"
#include "engine/ui/collider_2d.h"

namespace engine {

namespace {

uint64_t Pack(ObjectHandle h) {
  return (uint64_t{h.index} << 32) | h.generation;
}

// The hook is protected so that only the engine calls it; a pointer to it
// formed through a derived class reaches it on any component.
struct HookAccess : Collider2D {
  static constexpr auto kTriggerEnter = &HookAccess::OnTriggerEnter2D;
};

// Tells every component of `receiver`'s object about `other`. Handlers may
// destroy either side, so both are re-checked before each call.
void SendTriggerEnter(const Ref<Collider2D>& receiver, const Ref<Collider2D>& other) {
  if (!receiver || !other) return;
  std::vector<Ref<Component>> targets;
  for (const auto& c : receiver->gameObject().components()) targets.emplace_back(c.get());
  for (const Ref<Component>& target : targets) {
    Component* c = target.get();
    Collider2D* o = other.get();
    if (!c || !o) continue;
    (c->*HookAccess::kTriggerEnter)(*o);
  }
}

}  // namespace

Physics2D::Physics2D(World& world) : WorldSystem(world, SystemOrder::Physics2D) {}

void Physics2D::OnFramePhase(FramePhase phase) {
  if (phase == FramePhase::FixedStep) Step();
}

void Physics2D::Step() {
  live_.clear();
  if (const auto* colliders = ComponentList<Collider2D>::Of(world_))
    for (Collider2D* c : colliders->HierarchyOrder()) live_.push_back({c, c->WorldShape()});

  now_.clear();
  begun_.clear();
  for (size_t i = 0; i < live_.size(); ++i) {
    for (size_t j = i + 1; j < live_.size(); ++j) {
      Collider2D* a = live_[i].collider;
      Collider2D* b = live_[j].collider;
      if (&a->gameObject() == &b->gameObject()) continue;
      if (!a->isTrigger && !b->isTrigger) continue;
      if (!Overlaps(live_[i].shape, live_[j].shape)) continue;
      uint64_t ka = Pack(a->handle()), kb = Pack(b->handle());
      if (ka > kb) std::swap(ka, kb);
      now_.push_back({ka, kb});
      if (!std::binary_search(contacts_.begin(), contacts_.end(), Key{ka, kb})) begun_.emplace_back(a, b);
    }
  }
  // Pairs that stopped overlapping, or lost a collider, are forgotten here.
  std::sort(now_.begin(), now_.end());
  contacts_.swap(now_);
  for (const auto& [a, b] : begun_) {
    SendTriggerEnter(a, b);
    SendTriggerEnter(b, a);
  }
}

void Collider2D::OnEnable() {
  ComponentList<Collider2D>::Join(*this);
}

void Collider2D::OnDisable() {
  ComponentList<Collider2D>::Leave(*this);
}

}  // namespace engine
