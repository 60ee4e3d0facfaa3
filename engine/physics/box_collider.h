// An oriented box that ray casts can hit. The box is given in the object's
// local space and follows the object's full world placement: position,
// rotation and scale of every ancestor, non-uniform scale included.
#pragma once

#include <optional>

#include "engine/physics/ray.h"
#include "engine/scene/component.h"

namespace engine {

class BoxCollider : public Component {
 public:
  BoxCollider() = default;
  ~BoxCollider() override;

  glm::vec3 center{0.f};  // local space
  glm::vec3 size{1.f};    // local space, full edge lengths
  bool isTrigger = false;

  // The hit of `ray` on this box alone, if it is no farther than maxDistance.
  // `ray.direction` must be unit length. A ray that starts inside the box does
  // not hit it. Ignores enabled state and layer.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

  static void Reflect(TypeBuilder<BoxCollider>& t) {
    t.Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Field("isTrigger", &BoxCollider::isTrigger);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 private:
  friend class PhysicsWorld;
  friend class Physics;
  int slot_ = -1;       // index in the world's collider registry while enabled
  int layer_ = -1;      // the layer list it is filed in; -1 for none (a layer outside 0-31)
  int layerSlot_ = -1;  // index in that list
};

}  // namespace engine
