/*
 * Keeps each collider's registry slot and layer filing in step, then answers ray casts from the
 * layer lists. BoxCollider drives the bookkeeping through Add, Remove and Refile, and carries its
 * own indices into both lists. Physics::Raycast only reads them, borrowing the registry slot to
 * settle ties.
 */
#include "engine/physics/physics.h"

#include <bit>
#include <cmath>
#include <memory>

#include "engine/scene/type_info.h"

namespace engine {

void PhysicsWorld::Add(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = &world.OwnedService<PhysicsWorld>();
  if (physics->colliders_.Add(collider)) physics->FileByLayer(collider);
}

void PhysicsWorld::Remove(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  // Clearing the slot keeps the collider's destructor from calling Remove again.
  if (!physics) {
    collider.slot_ = -1;
    return;
  }
  physics->UnfileByLayer(collider);
  physics->colliders_.SwapRemove(collider);
}

void PhysicsWorld::Refile(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  if (!physics || collider.slot_ < 0) return;
  // Unfiling goes by the remembered layer_, because the object may already report its new layer.
  physics->UnfileByLayer(collider);
  physics->FileByLayer(collider);
}

void PhysicsWorld::FileByLayer(BoxCollider& collider) {
  const int layer = collider.gameObject().layer();
  // Such a collider stays in colliders_ with layer_ at -1, so a later Refile can still file it.
  if (layer < 0 || layer >= kLayers) return;  // no mask holds it: never cast at
  collider.layer_ = layer;
  byLayer_[static_cast<size_t>(layer)].Add(collider);
}

void PhysicsWorld::UnfileByLayer(BoxCollider& collider) {
  const int layer = collider.layer_;
  collider.layer_ = -1;
  if (layer < 0 || layer >= kLayers) {
    collider.layerSlot_ = -1;
    return;
  }
  byLayer_[static_cast<size_t>(layer)].SwapRemove(collider);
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
  // Each step clears the lowest set bit: mask 0b1010 visits layer 1, then layer 3.
  for (uint32_t layers = mask.value; layers != 0; layers &= layers - 1) {
    for (const BoxCollider* c : physics->colliders(std::countr_zero(layers))) {
      if (c->isTrigger && triggers == QueryTriggers::Ignore) continue;
      if (auto hit = c->Raycast(unit, limit)) {
        // On a tie the collider earlier in the registry wins, whatever the
        // order in which the layers were visited.
        if (!best || hit->distance < best->distance ||
            (hit->distance == best->distance && c->slot_ < bestSlot)) {
          best = hit;
          bestSlot = c->slot_;
          // Shrinking the limit lets farther boxes drop out early; a hit at exactly this distance
          // still passes, which the tie rule needs.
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
