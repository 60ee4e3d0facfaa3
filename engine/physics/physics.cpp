/*
 * Keeps enabled colliders in two views, one flat list and one list per layer, and casts rays by
 * scanning the layer lists that the mask selects. Each collider stores its own index in both
 * views, so joining, leaving and changing layer need no search. In return, whoever moves an entry
 * must update the index held by the collider that moved.
 */
#include "engine/physics/physics.h"

#include <bit>
#include <cmath>
#include <memory>

#include "engine/scene/type_info.h"

namespace engine {

namespace {

// Removes entry `slot` of `list` by moving the last entry into its place;
// returns the moved entry (null when the removed one was the last).
BoxCollider* SwapRemove(std::vector<BoxCollider*>& list, size_t slot) {
  // Removing slot 1 from [a, b, c] leaves [a, c] and returns c, whose stored index the caller must
  // then set to 1.
  BoxCollider* last = list.back();
  list[slot] = last;
  list.pop_back();
  return slot < list.size() ? last : nullptr;
}

}  // namespace

void PhysicsWorld::Add(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = &world.OwnedService<PhysicsWorld>();
  // A second entry for the same collider would stay behind as a stale pointer, since slot_ can
  // lead Remove to only one.
  if (collider.slot_ >= 0) return;
  collider.slot_ = static_cast<int>(physics->colliders_.size());
  physics->colliders_.push_back(&collider);
  physics->FileByLayer(collider);
}

void PhysicsWorld::Remove(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  const int slot = collider.slot_;
  // Cleared before the registry check, so the collider counts as unregistered even when the
  // registry is gone, and its destructor does not call Remove again.
  collider.slot_ = -1;
  if (!physics) return;
  physics->UnfileByLayer(collider);
  if (slot < 0 || static_cast<size_t>(slot) >= physics->colliders_.size() ||
      physics->colliders_[static_cast<size_t>(slot)] != &collider)
    return;
  // Order does not matter beyond ties, which casts settle by slot.
  if (BoxCollider* moved = SwapRemove(physics->colliders_, static_cast<size_t>(slot))) moved->slot_ = slot;
}

void PhysicsWorld::Refile(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  if (!physics || collider.slot_ < 0) return;
  // Only the layer lists change; slot_ stays, so the collider keeps its rank in ties.
  physics->UnfileByLayer(collider);
  physics->FileByLayer(collider);
}

void PhysicsWorld::FileByLayer(BoxCollider& collider) {
  const int layer = collider.gameObject().layer();
  if (layer < 0 || layer >= kLayers) return;  // no mask holds it: never cast at
  std::vector<BoxCollider*>& list = byLayer_[static_cast<size_t>(layer)];
  collider.layer_ = layer;
  collider.layerSlot_ = static_cast<int>(list.size());
  list.push_back(&collider);
}

void PhysicsWorld::UnfileByLayer(BoxCollider& collider) {
  // Uses the layer recorded at filing, because the object may already report its new layer when
  // Refile runs.
  const int layer = collider.layer_, slot = collider.layerSlot_;
  collider.layer_ = collider.layerSlot_ = -1;
  if (layer < 0 || layer >= kLayers) return;
  std::vector<BoxCollider*>& list = byLayer_[static_cast<size_t>(layer)];
  if (slot < 0 || static_cast<size_t>(slot) >= list.size() || list[static_cast<size_t>(slot)] != &collider)
    return;
  if (BoxCollider* moved = SwapRemove(list, static_cast<size_t>(slot))) moved->layerSlot_ = slot;
}

std::optional<RaycastHit> Physics::Raycast(const World& world, const Ray& ray, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
  const PhysicsWorld* physics = PhysicsWorld::Of(world);
  // The negated comparison also turns away a NaN distance.
  if (!physics || !(maxDistance >= 0.f)) return std::nullopt;
  const float length = glm::length(ray.direction);
  if (!(length > 0.f) || !std::isfinite(length)) return std::nullopt;
  const Ray unit{ray.origin, ray.direction / length};

  std::optional<RaycastHit> best;
  int bestSlot = -1;
  float limit = maxDistance;
  // Each round clears the lowest set bit: a mask of binary 100100 visits layer 2, then layer 5,
  // then ends.
  for (uint32_t layers = mask.value; layers != 0; layers &= layers - 1) {
    for (const BoxCollider* c : physics->colliders(std::countr_zero(layers))) {
      if (c->isTrigger && triggers == QueryTriggers::Ignore) continue;
      // Passing the best distance so far lets farther boxes be rejected early. A box at exactly
      // that distance still reports its hit, which the tie rule below relies on.
      if (auto hit = c->Raycast(unit, limit)) {
        // On a tie the collider earlier in the registry wins, whatever the
        // order in which the layers were visited.
        if (!best || hit->distance < best->distance ||
            (hit->distance == best->distance && c->slot_ < bestSlot)) {
          best = hit;
          bestSlot = c->slot_;
          limit = hit->distance;
        }
      }
    }
  }
  return best;
}

void RegisterPhysicsTypes() {
  TypeRegistry::Global().Register<BoxCollider>("BoxCollider");
}

}  // namespace engine
