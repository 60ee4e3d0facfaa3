#include "engine/physics/physics.h"

#include <cmath>
#include <memory>

#include "engine/scene/type_info.h"

namespace engine {

void PhysicsWorld::Add(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = &world.OwnedService<PhysicsWorld>();
  if (collider.slot_ >= 0) return;
  collider.slot_ = static_cast<int>(physics->colliders_.size());
  physics->colliders_.push_back(&collider);
}

void PhysicsWorld::Remove(World& world, BoxCollider& collider) {
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  const int slot = collider.slot_;
  collider.slot_ = -1;
  if (!physics || slot < 0 || static_cast<size_t>(slot) >= physics->colliders_.size() ||
      physics->colliders_[static_cast<size_t>(slot)] != &collider)
    return;
  // Swap with the last entry: order does not matter, casts pick the nearest.
  BoxCollider* last = physics->colliders_.back();
  physics->colliders_[static_cast<size_t>(slot)] = last;
  // The last entry leaving keeps slot -1, or it could never join again.
  if (last != &collider) last->slot_ = slot;
  physics->colliders_.pop_back();
}

std::optional<RaycastHit> Physics::Raycast(const World& world, const Ray& ray, float maxDistance,
                                           LayerMask mask, QueryTriggers triggers) {
  const PhysicsWorld* physics = PhysicsWorld::Of(world);
  if (!physics || !(maxDistance >= 0.f)) return std::nullopt;
  const float length = glm::length(ray.direction);
  if (!(length > 0.f) || !std::isfinite(length)) return std::nullopt;
  const Ray unit{ray.origin, ray.direction / length};

  std::optional<RaycastHit> best;
  float limit = maxDistance;
  for (const BoxCollider* c : physics->colliders()) {
    if (!mask.Contains(c->gameObject().layer())) continue;
    if (c->isTrigger && triggers == QueryTriggers::Ignore) continue;
    if (auto hit = c->Raycast(unit, limit)) {
      // On a tie the collider met first in the registry wins.
      if (!best || hit->distance < best->distance) {
        best = hit;
        limit = hit->distance;
      }
    }
  }
  return best;
}

void RegisterPhysicsTypes() {
  TypeRegistry::Global().Register<BoxCollider>("BoxCollider");
}

}  // namespace engine
