#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

struct Affine {
  glm::mat3 linear;
  glm::vec3 offset;
};

// The object's local-to-world placement as a 3x3 part and an offset: the same
// as Transform::localToWorldMatrix, without the full 4x4 products, since a cast
// needs it for every collider.
Affine WorldPlacement(const Transform& t) {
  glm::mat3 local = glm::mat3_cast(t.localRotation());
  local[0] *= t.localScale().x;
  local[1] *= t.localScale().y;
  local[2] *= t.localScale().z;
  if (!t.parent()) return {local, t.localPosition()};
  const Affine p = WorldPlacement(*t.parent());
  return {p.linear * local, p.linear * t.localPosition() + p.offset};
}

}  // namespace

BoxCollider::~BoxCollider() {
  // Destroy paths run OnDisable first; this covers a component freed without it.
  if (slot_ >= 0) PhysicsWorld::Remove(gameObject().world(), *this);
}

void BoxCollider::OnEnable() {
  PhysicsWorld::Add(gameObject().world(), *this);
}

void BoxCollider::OnDisable() {
  if (slot_ >= 0) PhysicsWorld::Remove(gameObject().world(), *this);
}

void BoxCollider::OnLayerChanged() {
  if (slot_ >= 0) PhysicsWorld::Refile(gameObject().world(), *this);
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
  const Affine m = WorldPlacement(transform());
  const glm::mat3& a = m.linear;
  const glm::vec3 half = glm::abs(size) * 0.5f;

  // Cheap reject against a sphere around the world-space box before inverting.
  const glm::vec3 worldCenter = a * center + m.offset;
  const float radius = glm::length(a[0]) * half.x + glm::length(a[1]) * half.y + glm::length(a[2]) * half.z;
  const glm::vec3 toCenter = worldCenter - ray.origin;
  const float along = glm::dot(toCenter, ray.direction);
  if (along + radius < 0.f || along - radius > maxDistance) return std::nullopt;
  if (glm::dot(toCenter, toCenter) - along * along > radius * radius) return std::nullopt;

  const float det = glm::determinant(a);
  if (!(std::abs(det) > 1e-12f)) return std::nullopt;  // squashed flat by a zero scale
  const glm::mat3 inv = glm::inverse(a);

  // The map to local space is affine, so the ray parameter is the same in both
  // spaces: with a unit world direction it is the world distance.
  const glm::vec3 o = inv * (ray.origin - m.offset) - center;
  const glm::vec3 d = inv * ray.direction;

  float tNear = -Physics::kInfinity, tFar = Physics::kInfinity;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i];
    float t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
    }
    if (t1 < tFar) tFar = t1;
    if (tNear > tFar) return std::nullopt;
  }
  // Starting inside (or past) the box is no hit, as with one-sided surfaces.
  if (axis < 0 || tNear < 0.f || tNear > maxDistance) return std::nullopt;

  glm::vec3 localNormal(0.f);
  localNormal[axis] = d[axis] > 0.f ? -1.f : 1.f;
  RaycastHit hit;
  hit.distance = tNear;
  hit.point = ray.GetPoint(tNear);
  // Normals go through the inverse transpose so they stay perpendicular under non-uniform scale.
  hit.normal = glm::normalize(glm::transpose(inv) * localNormal);
  hit.collider = const_cast<BoxCollider*>(this);
  return hit;
}

}  // namespace engine
