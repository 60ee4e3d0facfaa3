// Ray casts against the box colliders of a world.
//
// Each world keeps a registry of its enabled colliders on active objects:
// colliders join it in OnEnable and leave it in OnDisable, so a cast walks a
// flat array and allocates nothing. The registry is created with the first
// collider of a world and removed with the last one; nothing has to set it up.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/ray.h"
#include "engine/scene/types.h"
#include "engine/scene/world.h"

namespace engine {

// Whether a cast reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

class PhysicsWorld {
 public:
  // Created by the world on its first collider and kept until the world ends.
  PhysicsWorld() { colliders_.reserve(64); }

  // The registry of `world`, or null before its first collider.
  static const PhysicsWorld* Of(const World& world) { return world.service<PhysicsWorld>(); }

  const std::vector<BoxCollider*>& colliders() const { return colliders_; }

  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

 private:
  friend class BoxCollider;
  static void Add(World& world, BoxCollider& collider);
  static void Remove(World& world, BoxCollider& collider);

  std::vector<BoxCollider*> colliders_;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr LayerMask kAllLayers{~0u};

  // The nearest hit of `ray` among the enabled colliders on active objects
  // whose layer is in `mask`, no farther than maxDistance. The direction need
  // not be unit length; a zero direction hits nothing.
  static std::optional<RaycastHit> Raycast(const World& world, const Ray& ray, float maxDistance = kInfinity,
                                           LayerMask mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
};

// Registers BoxCollider with the type registry under "BoxCollider".
void RegisterPhysicsTypes();

}  // namespace engine
