// Ray casts against the box colliders of a world.
//
// Each world keeps a registry of its enabled colliders on active objects:
// colliders join it in OnEnable and leave it in OnDisable, so a cast walks
// flat arrays and allocates nothing. Beside the list of all colliders the
// registry keeps one list per layer, so that a cast visits only the colliders
// of the layers in its mask (the items of a level never slow a cast at the
// baskets). The registry is created with the first collider of a world and
// kept until the world ends; nothing has to set it up.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/ray.h"
#include "engine/scene/indexed_list.h"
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

  static constexpr int kLayers = 32;

  // Every registered collider. Its order settles ties: of two hits at the same
  // distance the collider earlier here wins.
  const std::vector<BoxCollider*>& colliders() const { return colliders_.items(); }
  // The registered colliders whose object is on `layer` (0 to 31), in no
  // particular order.
  const std::vector<BoxCollider*>& colliders(int layer) const {
    return byLayer_[static_cast<size_t>(layer)].items();
  }

  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

 private:
  friend class BoxCollider;
  static void Add(World& world, BoxCollider& collider);
  static void Remove(World& world, BoxCollider& collider);
  // Moves a registered collider to the list of its object's new layer.
  static void Refile(World& world, BoxCollider& collider);

  void FileByLayer(BoxCollider& collider);
  void UnfileByLayer(BoxCollider& collider);

  // Order does not matter beyond ties, which casts settle by slot.
  IndexedList<BoxCollider, &BoxCollider::slot_> colliders_;
  std::array<IndexedList<BoxCollider, &BoxCollider::layerSlot_>, kLayers> byLayer_;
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
