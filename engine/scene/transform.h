// Placement of a GameObject: local position, rotation and scale relative to its
// parent, the child order, and the world placement derived from them.
//
// Coordinates: y up, x right, z forward. Euler angles are in degrees and apply
// about z, then x, then y.
#pragma once

#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Rotation from Euler angles in degrees (z, then x, then y).
glm::quat EulerToQuat(const glm::vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
glm::vec3 QuatToEuler(const glm::quat& q);

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // Local placement.
  const glm::vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q);
  glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(EulerToQuat(degrees)); }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s);

  // World placement.
  glm::vec3 position() const;
  void setPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void setRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void setEulerAngles(const glm::vec3& degrees) { setRotation(EulerToQuat(degrees)); }
  // World scale, ignoring shear (product of the local scales up the chain).
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`, or null outside [0, childCount).
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // After every sibling (SetSiblingIndex clamps to the last place).
  void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
  // Moves under `parent` (null: to the scene root), last in child order. With
  // worldPositionStays the world placement is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& other) const;
  // The first child with that name, or null.
  Transform* Find(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;

  // Every placement change is a visible one to the world.
  void Moved() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
};

}  // namespace engine
