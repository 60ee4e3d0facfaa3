/*
 * Keeps an object's local placement, derives its world placement, orders siblings and moves
 * objects between parents. World values are worked out on each call by walking up parent_, so
 * nothing needs refreshing when an ancestor moves. The world setters convert into the parent's
 * space and go through the local setters, which mark the world changed when a value differs. Child
 * lists own their GameObjects, so reparenting carries ownership from one list to another by way of
 * World::Detach.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Wraps an angle into [0, 360). The last test matters for tiny negatives: -1e-9 + 360 rounds to
// exactly 360 in float, which then becomes 0.
float Normalise360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0.f) d += 360.f;
  if (d >= 360.f) d -= 360.f;
  return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element just past 1, where asin would return NaN.
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    // At x = 90, yaw and roll turn about the same axis: yaw 50 with roll 20 comes back as yaw 30
    // with roll 0.
    z = 0.f;
  }
  return {Normalise360(glm::degrees(x)), Normalise360(glm::degrees(y)), Normalise360(glm::degrees(z))};
}

Transform::~Transform() = default;

void Transform::Moved() const {
  owner_.world().MarkChanged();
}

void Transform::setLocalPosition(const glm::vec3& p) {
  if (p != localPosition_) Moved();
  localPosition_ = p;
}

void Transform::setLocalRotation(const glm::quat& q) {
  // q and -q are the same rotation but compare as different, so swapping one for the other still
  // marks the world changed.
  const glm::quat n = glm::normalize(q);
  if (n != localRotation_) Moved();
  localRotation_ = n;
}

void Transform::setLocalScale(const glm::vec3& s) {
  if (s != localScale_) Moved();
  localScale_ = s;
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &children_[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = owner_.world().SiblingsOf(owner_);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& siblings = owner_.world().SiblingsOf(owner_);
  const int from = GetSiblingIndex();
  if (from < 0 || siblings.empty()) return;
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  auto moving = std::move(siblings[static_cast<size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  // `to` counts places after the removal: moving B from 1 to 3 in A B C D leaves A C D, and
  // inserting at 3 gives A C D B.
  siblings.insert(siblings.begin() + to, std::move(moving));
  ++owner_.world().hierarchyVersion_;
}

// A transform counts as its own child here, which SetParent relies on to refuse an object as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform* Transform::Find(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return &c->transform();
  return nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) {
    if (parent) SetAsLastSibling();
    return;
  }
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  World& world = owner_.world();
  const bool wasActive = owner_.activeInHierarchy();
  // Read before Detach clears parent_, after which these calls would return the local values.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  std::unique_ptr<GameObject> self = world.Detach(owner_);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    world.roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    // Divides out the new parent's scale: world scale 2 under a parent of scale 4 gives local 0.5.
    // A parent axis of 0 gives 0 instead of a division by zero.
    const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.f);
    setLocalScale(glm::vec3(ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                            ps.z != 0.f ? worldScale.z / ps.z : 0.f));
  }
  const bool nowActive = owner_.activeInHierarchy();
  // Hooks run only when the move changed activeInHierarchy, for example from an active parent to
  // an inactive one.
  if (wasActive == nowActive) return;
  World::Use use(world);
  if (wasActive && !nowActive) world.DeactivateHierarchy(owner_);
  if (!wasActive && nowActive) world.ActivateHierarchy(owner_);
}

}  // namespace engine
